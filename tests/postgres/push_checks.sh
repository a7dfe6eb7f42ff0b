# Sourced by postgres_test.sh: hvcal db push into the cluster, the extension reading the
# pushed tables, a reader running through a second push, and bad URIs and passwords.
echo "== hvcal db push"
uri="postgresql://hvadmin:$PGPASSWORD@/hvtest?host=$PGHOST&port=$PGPORT"
"$hvcal" db push "$fixture_db" "$uri" >/dev/null || fail "push of the fixture"
[ "$(psql_q -c "SELECT version FROM hvcalendar.hd_version")" = 1 ] || fail "version 1"
holidays_of() { sqlite3 "$1" "SELECT count(*) FROM HD_Holidays"; }
first=$(holidays_of "$fixture_db") second=$(holidays_of "$shipped")

# Readers: plain SQL, and the extension on the pushed tables (its data and the version row
# come from one snapshot). Each must see version 1 whole or version 2 whole.
read_once() {
  psql_q -c "SELECT v.version, (SELECT count(*) FROM hvcalendar.hd_holidays) FROM hvcalendar.hd_version v"
  psql_q -c "SET hvcalendar.database = 'sql:'" -c "SELECT v.version, CASE WHEN EXISTS (SELECT 1
    FROM hvcalendar.country WHERE sguid = 'RU') THEN hv_working_days('RU', '2024-01-01', '2024-12-31')
    END FROM hvcalendar.hd_version v"
}
read_once >"$work/before"
printf '1|%s\n1|\n' "$first" | cmp -s - "$work/before" || { cat "$work/before"; fail "readers of version 1"; }
( while [ ! -e "$work/pushed" ]; do read_once; done ) >"$work/during" 2>&1 &
reader=$!
"$hvcal" db push "$shipped" "$uri" >/dev/null || fail "push of the shipped database"
touch "$work/pushed"
wait "$reader"
read_once >>"$work/during"
bad=$(grep -vxE "1\|$first|1\||2\|$second|2\|248" "$work/during" || true)
[ -z "$bad" ] || { echo "$bad" | head -5; fail "a reader saw a mix"; }
echo "$(wc -l <"$work/during") reads through the push"
[ "$(tail -1 "$work/during")" = "2|248" ] || fail "the extension did not notice version 2"
# The pushed tables' names are lower-cased: the shortened days and the years covered come along.
norm=$(psql_q -c "SET hvcalendar.database = 'sql:'" -c "SELECT hv_norm_hours('RU', '2024-01-01', '2024-12-31', 40)")
[ "$norm" = 1979 ] || fail "the norm of RU 2024 from the pushed tables: $norm, not 1979"

# Wrong URIs and passwords: a clear reason, never the password.
while IFS='|' read -r target expected; do
  out=$("$hvcal" db push "$fixture_db" "$target" 2>&1) && fail "push to $target succeeded"
  [[ $out == *"$expected"* ]] || fail "push to $target: '$out' lacks '$expected'"
  [[ $out != *secret-pw* ]] || fail "push to $target: the password shows: $out"
done <<URIS
postgresql://hvreader:wrong-secret-pw@/hvtest?host=$PGHOST&port=$PGPORT|password authentication failed for user "hvreader"
postgresql://hvadmin:secret-pw@/hvtest?host=/nonexistent&port=$PGPORT|cannot connect to postgresql://hvadmin:***@/hvtest
postgresql://hvadmin:secret-pw@[::1/hvtest|cannot connect
postgresql:///hvtest?host=$PGHOST&port=$PGPORT&password=secret-pw&user=hvreader|password authentication failed
mysql://hvadmin:secret-pw@localhost/hvtest|not a PostgreSQL URI
postgresql://hvreader:reader-pw@/hvtest?host=$PGHOST&port=$PGPORT|permission denied
URIS
[ "$(psql_q -c "SELECT version FROM hvcalendar.hd_version")" = 2 ] || fail "a failed push changed the data"

# The schema from the URI as hv_db_open reads it, or from --schema; never two, never one
# PostgreSQL would cut short.
"$hvcal" db push "$fixture_db" "$uri&schema=from%20uri" >/dev/null || fail "push to the URI's schema"
[ "$(psql_q -c 'SELECT version FROM "from uri".hd_version')" = 1 ] || fail "the URI's schema"
long=$(printf 's%.0s' {1..64})
while IFS='|' read -r extra expected; do
  # shellcheck disable=SC2086
  out=$("$hvcal" db push "$fixture_db" $extra 2>&1) && fail "push $extra succeeded"
  [[ $out == *"$expected"* ]] || fail "push $extra: '$out' lacks '$expected'"
done <<ARGS
$uri&schema=one --schema two|the URI names schema "one", not "two"
$uri --schema $long|is longer than PostgreSQL keeps (63 bytes)
ARGS

echo "== the C interface on the pushed tables"
"$pushed_reader" "$hvcal" "postgresql://hvadmin@/hvtest?host=$PGHOST&port=$PGPORT" "$PGPASSWORD" \
  "$fixture_db" "$shipped" "${HV_TEST_SEED:-$RANDOM}" || fail "the C interface on the pushed tables"

# The Python package takes the URI where a path goes.
if [ -d "$build/python/hvcalendar" ] && /usr/bin/python3 -c "import numpy" 2>/dev/null; then
  PYTHONPATH=$build/python /usr/bin/python3 - "$uri" <<'PY' || fail "Python on the pushed tables"
import sys
import hvcalendar
db = hvcalendar.Database(sys.argv[1])
ru = hvcalendar.Calendar("ru", db=db)
assert ru.count("2024-01-01", "2024-12-31") == 248, ru.count("2024-01-01", "2024-12-31")
assert ru.norm(2024, hours=40).hours == 1979
assert db.refresh() is False
PY
fi
