#!/usr/bin/env bash
# The extension inside a throwaway cluster: the SQL functions against the C interface's
# answers on random periods, a table of bad inputs, and hvcal db push with a reader running
# through the push, and the C interface reading the pushed tables by their URI; the copies
# of a hostile schema through SPI and libpq alike, and a role's hostile sessions.
#   postgres_test.sh BUILD_DIR REFERENCE_ANSWERS HVCAL FIXTURE_DB PUSHED_READER_CHECK PUSHED_COPY_CHECK
set -euo pipefail
build=$1 reference=$2 hvcal=$3 fixture_db=$4 pushed_reader=$5 copy_check=$6
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cluster.sh"

# PostgreSQL 15 loads extensions only from its own directories (CREATE EXTENSION reads its
# files nowhere else): this build's extension is installed into a private copy of them, in
# the cluster's temporary directory, removed with it. The system's own directories must
# come out of the run as they went in.
system_files() {
  local bin=/usr/lib/postgresql/15/bin
  find "$("$bin/pg_config" --pkglibdir)" "$("$bin/pg_config" --sharedir)" -name '*hvcalendar*' \
    -printf '%p %s %T@\n' 2>/dev/null | sort
}
system_before=$(system_files)
private_server "$build"
echo "== the extension installed into the server's directories, privately: $cluster_dir/server"
cluster_start
psql_q -c "CREATE EXTENSION hvcalendar" -c "CREATE ROLE hvreader LOGIN PASSWORD 'reader-pw'" \
       -c "GRANT CREATE ON SCHEMA public TO hvreader"
shipped=$("$pg_bin/pg_config" --sharedir)/hvcalendar/holidays.hdb
work=$cluster_dir/work
mkdir "$work" && chmod 755 "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

echo "== the SQL functions against the C interface"
"$reference" "$shipped" "${HV_TEST_SEED:-$RANDOM}" 300 "$work" RU DE-BY US
psql_q <<SQL >"$work/mismatches" || fail "comparison query"
CREATE TEMP TABLE cases (key text, d1 date, d2 date, n int, convention text, working boolean,
  working_days int, days_off int, added date, adjusted date, next date, prev date,
  week_hours numeric, norm_hours numeric);
CREATE TEMP TABLE periods (key text, d1 date, d2 date, lang text);
CREATE TEMP TABLE days (key text, d1 date, d2 date, lang text, day date, kind text, name text,
  shortened boolean);
\copy cases FROM '$work/cases.csv' CSV
\copy periods FROM '$work/periods.csv' CSV
\copy days FROM '$work/days.csv' CSV
SELECT 'case', * FROM cases
 WHERE hv_is_working_day(key, d1) IS DISTINCT FROM working
    OR hv_working_days(key, d1, d2) IS DISTINCT FROM working_days
    OR hv_days_off(key, d1, d2) IS DISTINCT FROM days_off
    OR hv_add_working_days(key, d1, n) IS DISTINCT FROM added
    OR hv_adjust(key, d1, convention) IS DISTINCT FROM adjusted
    OR hv_next_working_day(key, d1) IS DISTINCT FROM next
    OR hv_prev_working_day(key, d1) IS DISTINCT FROM prev
    OR abs(hv_norm_hours(key, d1, d2, week_hours) - norm_hours) > 1e-9;
(SELECT 'sql only', p.*, h.* FROM periods p, hv_holidays(p.key, p.d1, p.d2, p.lang) h
 EXCEPT SELECT 'sql only', * FROM days)
UNION ALL
(SELECT 'C only', * FROM days
 EXCEPT SELECT 'C only', p.*, h.* FROM periods p, hv_holidays(p.key, p.d1, p.d2, p.lang) h);
SQL
if [ -s "$work/mismatches" ]; then head -20 "$work/mismatches"; fail "the SQL functions differ"; fi
echo "$(wc -l <"$work/cases.csv") cases, $(wc -l <"$work/days.csv") special days compared"

echo "== counts over many rows against a day-by-day count of the same calendar"
# Enough rows for a call site to count by the calendar's running count; periods inside,
# across the ends of and outside the data, backwards ones, provisional years among them.
for key in RU DE-BY US DE-BY+AE; do
  psql_q <<SQL >"$work/count_mismatches" 2>/dev/null || fail "$key: the day-by-day comparison query"
SET hvcalendar.outside_data = warning;
CREATE TEMP TABLE p AS
  SELECT i, d1, d1 + (random() * 420)::int - 20 AS d2
    FROM (SELECT i, date '1990-01-01' + (random() * 20000)::int AS d1
            FROM generate_series(1, 20000) AS i) AS s;
CREATE TEMP TABLE counted AS
  SELECT i, hv_working_days('$key', d1, d2) AS working, hv_days_off('$key', d1, d2) AS days_off FROM p;
SELECT p.*, c.working, c.days_off, r.working AS by_day FROM p JOIN counted c USING (i)
  CROSS JOIN LATERAL (SELECT count(*) FILTER (WHERE hv_is_working_day('$key', g::date)) AS working
                        FROM generate_series(d1, d2, interval '1 day') AS g) AS r
 WHERE c.working IS DISTINCT FROM r.working
    OR c.days_off IS DISTINCT FROM greatest(d2 - d1 + 1, 0) - r.working
 LIMIT 5;
SQL
  [ -s "$work/count_mismatches" ] && { cat "$work/count_mismatches"; fail "$key: counts over many rows differ from the days"; }
done

echo "== the market functions against the C interface, under a TimeZone of +12:45/+13:45"
psql_q <<SQL >"$work/market_mismatches" || fail "market comparison query"
SET TimeZone = 'Pacific/Chatham';
SET datestyle = 'SQL, DMY';
CREATE TEMP TABLE instants (key text, t bigint, u bigint, open boolean, state text, day bigint,
  next_open bigint, next_close bigint, prev_open bigint, prev_close bigint, seconds bigint);
\copy instants FROM '$work/instants.csv' CSV
SELECT * FROM (
  SELECT i.*, hv_is_open(key, to_timestamp(t)) AS sql_open, hv_market_state(key, to_timestamp(t)) AS sql_state,
         extract(epoch FROM hv_next_open(key, to_timestamp(t)))::bigint AS sql_next_open,
         extract(epoch FROM hv_next_close(key, to_timestamp(t)))::bigint AS sql_next_close,
         extract(epoch FROM hv_prev_open(key, to_timestamp(t)))::bigint AS sql_prev_open,
         extract(epoch FROM hv_prev_close(key, to_timestamp(t)))::bigint AS sql_prev_close,
         hv_trading_minutes(key, to_timestamp(t), to_timestamp(u)) * 60 AS sql_seconds
    FROM instants i
   WHERE next_open IS NOT NULL AND next_close IS NOT NULL AND prev_open IS NOT NULL
     AND prev_close IS NOT NULL) AS q
 WHERE sql_open IS DISTINCT FROM open OR (sql_state).state IS DISTINCT FROM state
    OR (sql_state).day - date '1970-01-01' IS DISTINCT FROM day
    OR sql_next_open IS DISTINCT FROM next_open OR sql_next_close IS DISTINCT FROM next_close
    OR sql_prev_open IS DISTINCT FROM prev_open OR sql_prev_close IS DISTINCT FROM prev_close
    OR abs(sql_seconds - seconds) > 1e-6;
-- Each trading day's session, as hv_sessions gives it, is the session that holds its open.
SELECT key, s.* FROM (SELECT DISTINCT key FROM instants) k,
       hv_sessions(k.key, '2024-01-01', '2024-12-31') s
 WHERE NOT hv_is_open(k.key, s.open) OR hv_is_open(k.key, s.close)
    OR (hv_market_state(k.key, s.open)).day IS DISTINCT FROM s.day
    OR (s.break_start IS NOT NULL AND hv_is_open(k.key, s.break_start));
SQL
if [ -s "$work/market_mismatches" ]; then head -20 "$work/market_mismatches"; fail "the market functions differ"; fi
echo "$(wc -l <"$work/instants.csv") instants of the markets compared"

# Lines of "what psql prints first | the statement": each statement's first line of output
# (its answer or its error) must start with what the line expects.
expect_outputs() {
  while IFS= read -r line; do
    case $line in '#'*|'') continue ;; esac
    expected=${line%% | *} statement=${line#* | }
    got=$("$pg_bin/psql" -X -At "$@" -c "$statement" 2>&1 | grep -vE '^(SET|LOAD|CREATE EXTENSION|ALTER EXTENSION)$' | head -1 || true)
    [[ $got == "$expected"* ]] || fail "$statement: got '$got', expected '$expected'"
  done
}

echo "== bad input"
expect_outputs <"$here/bad_inputs.txt"

echo "== the names every host reads and prints"
expect_outputs <<'LINES'
2025-01-02 | SELECT hv_next_working_day('US', '2024-12-31')
2024-12-31 | SELECT hv_adjust('US', '2024-12-31', 'following')
2024-03-29 | SELECT hv_adjust('RU', '2024-03-31', 'Modified-Following')
2024-03-29 | SELECT hv_adjust('RU', '2024-03-31', 'modified following')
2024-04-01 | SELECT hv_adjust('RU', '2024-03-31', 'forward')
f | SELECT hv_is_working_day('germany', '2024-10-03')
f | SELECT hv_is_working_day('Bayern', '2024-01-06')
t | SELECT hv_is_working_day('de_by', '2024-01-08')
ERROR:  'georgia' names several keys: GE (Georgia) and US-GA (Georgia) | SELECT hv_is_working_day('georgia', '2024-01-08')
transferred_off|f | SELECT kind, shortened FROM hv_holidays('RU', '2024-12-30', '2024-12-30')
transferred_work|t | SELECT kind, shortened FROM hv_holidays('RU', '2024-11-02', '2024-11-02')
LINES
echo "== hv_weeks against hvcal country, keys with changed weeks and joint ones"
weeks_of_hvcal() {  # KEY [--db ...]: first,last,week a line, empty at the open ends
  "$hvcal" country "$@" --format json |
    python3 -c 'import json, sys
for w in json.load(sys.stdin)["weeks"]: print(",".join([w["from"] or "", w["to"] or "", w["week"]]))'
}
for key in AE SA DZ DE-BY DE-BY+AE AE+SA+US; do
  sql=$(psql_q -F, -c "SELECT first_day, last_day, week FROM hv_weeks('$key')")
  cli=$(weeks_of_hvcal "$key" --db "$shipped")
  [ "$sql" = "$cli" ] || fail "hv_weeks('$key') differs from hvcal country: $sql / $cli"
done
# A database that has 1.0 updates to the current version: hv_holidays gains its column.
"$pg_bin/createdb" hvupgrade
expect_outputs -d hvupgrade <<'LINES'
TABLE(day date, kind text, name text) | CREATE EXTENSION hvcalendar VERSION '1.0'; SELECT pg_get_function_result('hv_holidays'::regproc)
TABLE(day date, kind text, name text, shortened boolean) | ALTER EXTENSION hvcalendar UPDATE; SELECT pg_get_function_result('hv_holidays'::regproc)
transferred_work|t | SELECT kind, shortened FROM hv_holidays('RU', '2024-11-02', '2024-11-02')
LINES

echo "== pg_regress (postgres/sql, postgres/expected)"
regress_dir=$build/postgres/regress
rm -rf "$regress_dir" && mkdir -p "$regress_dir"
if ! make -s -C "$regress_dir" -f "$here/../../postgres/Makefile" PG_CONFIG="$pg_bin/pg_config" \
     installcheck >"$regress_dir/make.log" 2>&1; then
  cat "$regress_dir/make.log"
  [ -f "$regress_dir/regression.diffs" ] && head -100 "$regress_dir/regression.diffs"
  fail "pg_regress"
fi

source "$here/setting_checks.sh"

echo "== a company's layer over the shipped data, hvcalendar.database a list"
mkdir -p "$work/layer/DE-BY-ACME"
printf 'key,parent,name,first_day,week\nDE-BY-ACME,root,Acme,mon,1111100\n' >"$work/layer/DE-BY-ACME/country.csv"
printf 'base\nDE-BY\n' >"$work/layer/DE-BY-ACME/layer.csv"
printf 'id,date,kind,name\nACME-1,2024-12-24,off,\nACME-2,2024-12-31,off,\n' >"$work/layer/DE-BY-ACME/exceptions.csv"
"$hvcal" db build "$work/layer" -o "$work/acme.hdb" >/dev/null || fail "the layer builds"
chmod 644 "$work/acme.hdb"
by=$("$hvcal" count DE-BY 2024-01-01 2024-12-31 --db "$shipped" --format csv | tail -1 | cut -d, -f5)
expect_outputs <<LINES
$((by - 2)) | SET hvcalendar.database = '$shipped, $work/acme.hdb'; SELECT hv_working_days('de-by-acme', '2024-01-01', '2024-12-31')
$by | SET hvcalendar.database = '$shipped, $work/acme.hdb'; SELECT hv_working_days('DE-BY', '2024-01-01', '2024-12-31')
ERROR:  the layer DE-BY-ACME of | SET hvcalendar.database = '$work/acme.hdb'; SELECT hv_working_days('DE-BY-ACME', '2024-01-01', '2024-12-31')
LINES
# The setting changed between two rows of one statement: a key given as a constant is
# looked up again in the other data.
printf 'id,date,kind,name\nACME-1,2024-12-24,off,\n' >"$work/layer/DE-BY-ACME/exceptions.csv"
"$hvcal" db build "$work/layer" -o "$work/acme1.hdb" >/dev/null || fail "the one-day layer builds"
chmod 644 "$work/acme1.hdb"
expect_outputs <<LINES
$((by - 2)) $((by - 1)) $((by - 2)) | SELECT string_agg(w::text, ' ' ORDER BY i) FROM (VALUES (1, 'acme'), (2, 'acme1'), (3, 'acme')) AS v(i, db) CROSS JOIN LATERAL (SELECT set_config('hvcalendar.database', '$shipped, $work/' || v.db || '.hdb', false)) AS s(x) CROSS JOIN LATERAL (SELECT s.x, hv_working_days('DE-BY-ACME', '2024-01-01', '2024-12-31')) AS c(y, w)
LINES
# The same after a call site counts by the running count: a database replaced between two
# statements of a session, and the setting changed between two rows of one statement.
dec=$("$hvcal" count DE-BY 2024-12-01 2024-12-31 --db "$shipped" --format csv | tail -1 | cut -d, -f5)
cp "$work/acme.hdb" "$work/swap.hdb"
many="SELECT sum(hv_working_days('DE-BY-ACME', '2024-12-01', '2024-12-31')) FROM generate_series(1, 20000)"
got=$(psql_q <<SQL
SET hvcalendar.database = '$shipped, $work/swap.hdb';
$many;
\! cp "$work/acme1.hdb" "$work/swap.new" && chmod 644 "$work/swap.new" && mv "$work/swap.new" "$work/swap.hdb"
$many;
SELECT sum(w) FROM generate_series(1, 20000) AS i CROSS JOIN LATERAL (SELECT CASE WHEN i = 10001 THEN
  set_config('hvcalendar.database', '$shipped, $work/acme.hdb', false) END) AS s(x)
  CROSS JOIN LATERAL (SELECT s.x, hv_working_days('DE-BY-ACME', '2024-12-01', '2024-12-31')) AS c(y, w);
SQL
)
want="$((20000 * (dec - 2))) $((20000 * (dec - 1))) $((10000 * (dec - 1) + 10000 * (dec - 2)))"
[ "$(echo $got)" = "$want" ] || fail "counts over many rows after the data changed: got '$(echo $got)', expected '$want'"
# A layer works by its base's weeks.
sql=$(psql_q -F, -c "SET hvcalendar.database = '$shipped, $work/acme.hdb'" -c "SELECT first_day, last_day, week FROM hv_weeks('DE-BY-ACME+AE')")
cli=$(weeks_of_hvcal DE-BY-ACME+AE --db "$shipped" --db "$work/acme.hdb")
[ -n "$sql" ] && [ "$sql" = "$cli" ] || fail "hv_weeks of a layer differs from hvcal country: $sql / $cli"
source "$here/push_checks.sh"
source "$here/hostile_copy_checks.sh"
source "$here/serve_push_checks.sh"
source "$here/hostile_session_checks.sh"

echo "== a path to the server that stops forwarding"
mkdir "$work/proxy"
"$here/hung_server_check.py" "$build/lib/libhvcalendar.so" "$cluster_dir/.s.PGSQL.$PGPORT" "$work/proxy" \
  "postgresql://hvadmin:$PGPASSWORD@/hvtest?host=$work/proxy&port=5432&connect_timeout=2&options=-c%20statement_timeout%3D1000" \
  "$shipped" || fail "a calendar through a path that hangs"

[ "$(system_files)" = "$system_before" ] ||
  fail "the run changed the system's PostgreSQL directories"
[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all passed"
