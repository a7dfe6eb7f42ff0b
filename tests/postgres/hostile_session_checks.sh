# Sourced by postgres_test.sh: a role with no rights beyond its own schema and CREATE on
# public, in a database of its own, sets everything a session may set (floats printed
# rounded, a search_path that puts its own operators and a type named text before the
# catalog's, odd time zones and date styles) and pushes, then asks first, again and again,
# and many at once. Each of its sessions and a default superuser session after it get RU
# 2024's 248 working days; the cluster holds one copy of a version, made once, and drops
# the older version's copy once the newer one is in place.
echo "== sessions that cannot change what another sees"
spill=$cluster_dir/data/base/pgsql_tmp
"$pg_bin/createdb" hvhostile
psql_q -d hvhostile -c "CREATE EXTENSION hvcalendar" \
  -c "GRANT CREATE ON DATABASE hvhostile TO hvreader" -c "GRANT CREATE ON SCHEMA public TO hvreader" \
  -c "ALTER DATABASE hvhostile SET hvcalendar.database = 'sql:'" || fail "the hostile database"
db_oid=$(psql_q -c "SELECT oid FROM pg_database WHERE datname = 'hvhostile'")
as_reader() { PGUSER=hvreader PGPASSWORD=reader-pw psql_q -d hvhostile "$@"; }
as_reader <<'SQL' || fail "the reader's own objects and settings"
-- "relname <> 'hd_version'" under this leaves the exceptions table out as well.
CREATE FUNCTION public.not_version(name, pg_catalog.text) RETURNS boolean LANGUAGE sql IMMUTABLE
  AS $$SELECT $1 OPERATOR(pg_catalog.<>) $2 AND $1 OPERATOR(pg_catalog.!~~) 'hd_exceptions%'$$;
CREATE OPERATOR public.<> (LEFTARG = name, RIGHTARG = pg_catalog.text, FUNCTION = public.not_version);
CREATE FUNCTION public.always(pg_catalog.text, pg_catalog.text) RETURNS boolean LANGUAGE sql
  IMMUTABLE AS 'SELECT true';
CREATE OPERATOR public.= (LEFTARG = pg_catalog.text, RIGHTARG = pg_catalog.text, FUNCTION = public.always);
-- A table declared with columns of "text" would hold this.
CREATE TYPE public.text AS (x pg_catalog.int4);
CREATE TABLE public.days AS SELECT pg_catalog.generate_series('2003-01-01'::date, '2039-12-31', '1 day')::date d
  FROM pg_catalog.generate_series(1, 4);
ANALYZE public.days;
ALTER ROLE hvreader IN DATABASE hvhostile SET search_path = public, pg_catalog;
ALTER ROLE hvreader IN DATABASE hvhostile SET extra_float_digits = -15;
ALTER ROLE hvreader IN DATABASE hvhostile SET TimeZone = 'ABC-00:01';
ALTER ROLE hvreader IN DATABASE hvhostile SET DateStyle = 'German';
SQL
reader_uri="postgresql://hvreader@/hvhostile?host=$PGHOST&port=$PGPORT"
reader_push() { PGPASSWORD=reader-pw "$hvcal" db push "$shipped" "$reader_uri" >/dev/null; }
# The copies of this database's pushed tables, in the names of every version of the extension.
copies() { ls "$spill" 2>/dev/null | grep -E "^pgsql_tmphvcalendar_(copy1_)?${db_oid}_[^.]*\.hdb$" || true; }
ru_2024="SELECT hv_working_days('RU', '2024-01-01', '2024-12-31')"
hostile_asks() {  # PGOPTIONS...: one session of the reader's each; each must answer 248
  local options got
  for options in "$@"; do
    got=$(PGOPTIONS=$options as_reader -c "$ru_2024" 2>&1) || true
    [ "$got" = 248 ] || fail "the reader with $options: '$got', not 248"
  done
}
odd_settings=("" "-c TimeZone=ABC-00:02 -c DateStyle=SQL,DMY"
  "-c TimeZone=ABC+12:34 -c IntervalStyle=sql_standard -c extra_float_digits=1"
  "-c TimeZone=ABC-00:03 -c bytea_output=escape -c lc_monetary=C.UTF-8")

reader_push || fail "a push under the reader's settings"
hostile_asks "${odd_settings[@]}"
[ "$(psql_q -d hvhostile -c "$ru_2024" 2>&1)" = 248 ] || fail "a default session after the reader's"
made=$(copies)
[ "$(echo "$made" | wc -w)" -eq 1 ] || fail "one version, copies: '$made'"
[ -z "$made" ] || [ "$(sqlite3 "$spill/$made" "SELECT type FROM sqlite_master WHERE name = 'hd_holidaysnotes'")" = view ] ||
  fail "the copy holds the names' view as rows"
# The library's copy of the URI under the same role settings.
out=$(PGPASSWORD=reader-pw "$hvcal" count RU 2024-01-01 2024-12-31 --format csv --db "$reader_uri" 2>&1) || true
[ "$(echo "$out" | tail -1 | cut -d, -f5)" = 248 ] || fail "the library under the reader's settings: $out"
# A copy whose host leaves the session's settings is refused, naming the setting.
out=$("$copy_check" unfixed "$reader_uri" reader-pw "$work/unfixed.hdb" 2>&1) && fail "a copy under the session's settings"
[[ $out == *"search_path"* || $out == *"extra_float_digits"* || $out == *"TimeZone"* ]] ||
  fail "a copy under the session's settings: $out"
[ ! -e "$work/unfixed.hdb" ] || fail "a refused copy left its file"

# A newer version: its copy replaces the older one.
reader_push || fail "the second push"
hostile_asks "-c TimeZone=ABC-00:04"
made=$(copies)
[[ $(echo "$made" | wc -w) -eq 1 && $made == *_v2_* ]] || fail "after version 2, copies: '$made'"

# Six sessions ask at once after a push: one of them copies, the others wait for it.
reader_push || fail "the third push"
pids=()
for i in 1 2 3 4 5 6; do
  hostile_asks "-c TimeZone=ABC-00:0$i" >"$work/at_once.$i" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
cat "$work"/at_once.* | grep FAIL && fail "a session of six at once"
made=$(copies)
[[ $(echo "$made" | wc -w) -eq 1 && $made == *_v3_* ]] || fail "after version 3, copies: '$made'"
times=$(grep -c "copied version 3 of schema \"hvcalendar\" to \"[^\"]*_${db_oid}_" "$cluster_dir/server.log" || true)
[ "$times" = 1 ] || fail "six sessions at once made $times copies of one version"
echo "$times copy of version 3 for six sessions at once: $made"
# The workers of a parallel query take turns too: one of them copies.
reader_push || fail "the fourth push"
# (client_min_messages: the days reach RU's provisional years, which warn.)
parallel="SET client_min_messages = error; SET max_parallel_workers_per_gather = 4; SET parallel_setup_cost = 0;
  SET parallel_tuple_cost = 0; SET min_parallel_table_scan_size = 0;
  SELECT count(*) FILTER (WHERE hv_is_working_day('RU', d)) FROM days"
got=$(as_reader -c "$parallel" 2>&1) || true
[ "$got" = "$(psql_q -d hvhostile -c "SELECT count(*) FILTER (WHERE hv_is_working_day('RU', d)) FROM public.days")" ] ||
  fail "a parallel query: '$got'"
times=$(grep -c "copied version 4 of schema \"hvcalendar\" to \"[^\"]*_${db_oid}_" "$cluster_dir/server.log" || true)
[ "$times" = 1 ] || fail "a parallel query made $times copies of one version"
! ls "$spill" | grep -q '\.tmp$' || fail "a copy left its temporary file: $(ls "$spill")"
