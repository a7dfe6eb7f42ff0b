#!/usr/bin/env bash
# A password given on hvcal's command line is gone from /proc/PID/cmdline (what ps shows
# every user) while hvcal runs: hvcal connects to a listener that never answers, and the
# command line is read while it waits.
set -uo pipefail
hvcal=$1
work=$(mktemp -d)
listener=
trap 'kill "${hvcal_pid:-}" "$listener" 2>/dev/null; rm -rf "$work"' EXIT
python3 - "$work" <<'PY' &
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(8)
open(sys.argv[1] + "/port", "w").write(str(s.getsockname()[1]))
held = []
while True:
    conn, _ = s.accept()
    held.append(conn)
    open(sys.argv[1] + "/accepted", "a").write("x")
PY
listener=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
fail=0
check_hidden() {  # description, hvcal arguments...
  local what=$1; shift
  rm -f "$work/accepted"
  "$hvcal" "$@" >/dev/null 2>&1 &
  hvcal_pid=$!
  for _ in $(seq 200); do [ -s "$work/accepted" ] && break; sleep 0.05; done
  [ -s "$work/accepted" ] || { echo "FAIL $what: hvcal never connected"; fail=1; }
  local shown; shown=$(tr '\0' ' ' <"/proc/$hvcal_pid/cmdline")
  if [[ $shown == *s3cret* ]]; then echo "FAIL $what: the command line shows it: $shown"; fail=1; fi
  [[ $shown == *"127.0.0.1:$port"* ]] || { echo "FAIL $what: the rest is lost: $shown"; fail=1; }
  kill "$hvcal_pid" 2>/dev/null; wait "$hvcal_pid" 2>/dev/null
}
check_hidden "user:password@" is RU 2024-01-01 --db "postgresql://reader:s3cret@127.0.0.1:$port/hr"
check_hidden "--db=URI, percent-encoded" is RU 2024-01-01 --db="postgres://reader:s3cret%40x@127.0.0.1:$port/hr"
check_hidden "?password=" is RU 2024-01-01 --db "postgresql://reader@127.0.0.1:$port/hr?sslmode=disable&password=s3cret"
exit $fail
