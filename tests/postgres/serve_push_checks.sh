# Sourced by postgres_test.sh: hvcal serve over pushed tables (where hvcal has serve) picks
# a new push up without a restart. Its own schema, so that the other checks see theirs.
if "$hvcal" serve --help >/dev/null 2>&1; then
  echo "== hvcal serve over the pushed tables"
  serve_uri="$uri&schema=serving"
  "$hvcal" db push "$shipped" "$serve_uri" >/dev/null || fail "push of the shipped database for serve"
  "$hvcal" serve --port 0 --db "$serve_uri" 2>"$work/serve.err" &
  serve_pid=$!
  serve_port=
  for _ in $(seq 100); do
    serve_port=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/serve.err")
    [ -n "$serve_port" ] && break
    sleep 0.1
  done
  served() {
    /usr/bin/python3 - "http://127.0.0.1:$serve_port/v1/calendars/$1/count?year=2024" <<'PY'
import json, sys, urllib.error, urllib.request
try:
    print(json.load(urllib.request.urlopen(sys.argv[1], timeout=10))["working_days"])
except urllib.error.HTTPError as e:
    print(e.code)
PY
  }
  [ "$(served RU)" = 248 ] || fail "serve: RU 2024 from the pushed tables: $(served RU)"
  "$hvcal" db push "$fixture_db" "$serve_uri" >/dev/null || fail "push of the fixture for serve"
  # The server asks for a newer push every few seconds.
  for _ in $(seq 100); do
    [ "$(served RU)" = 404 ] && break
    sleep 0.2
  done
  [ "$(served RU)" = 404 ] || fail "serve still answers RU after a push without it"
  [[ "$(served ZZ)" =~ ^[0-9]+$ ]] && [ "$(served ZZ)" != 404 ] || fail "serve: ZZ of the new push"
  kill "$serve_pid"
  wait "$serve_pid" || fail "hvcal serve stopped with an error"
fi
