# Sourced by postgres_test.sh: hvcalendar.database as the DBA set it (ALTER SYSTEM, ALTER
# DATABASE, ALTER ROLE) stands when a user's PGOPTIONS names another value, which the server
# refuses; a superuser's own value wins. Each schema named holds no tables, so the error
# shows which value the session took.
echo "== hvcalendar.database: the DBA's choice and a user's PGOPTIONS"
setting_case() {  # what the DBA runs | who connects | PGOPTIONS | the error expected
  local dba=$1 who=$2 options=$3 want=$4 got password=$PGPASSWORD
  [ "$who" = hvreader ] && password=reader-pw
  psql_q -c "$dba"
  got=$(PGUSER=$who PGPASSWORD=$password PGOPTIONS=$options "$pg_bin/psql" -X -At \
        -c "SELECT hv_is_working_day('RU', '2024-01-01')" 2>&1 | grep -m1 '^ERROR' || true)
  [[ $got == *"$want"* ]] || fail "$dba; $who with $options: got '$got', expected '$want'"
}
refused='-c hvcalendar.database=/etc/passwd'
setting_case "ALTER DATABASE hvtest SET hvcalendar.database = 'sql:by_database'" hvreader "$refused" 'schema "by_database"'
setting_case "ALTER ROLE hvreader SET hvcalendar.database = 'sql:by_role'" hvreader "$refused" 'schema "by_role"'
setting_case "ALTER ROLE hvreader IN DATABASE hvtest SET hvcalendar.database = 'sql:by_both'" hvreader "$refused" 'schema "by_both"'
setting_case "SELECT 1" hvadmin '-c hvcalendar.database=sql:by_superuser' 'schema "by_superuser"'
psql_q -c "ALTER ROLE hvreader IN DATABASE hvtest RESET ALL" -c "ALTER ROLE hvreader RESET ALL" \
       -c "ALTER DATABASE hvtest RESET ALL" -c "ALTER SYSTEM SET hvcalendar.database = 'sql:by_file'" \
       -c "SELECT pg_reload_conf()" >/dev/null
sleep 1
setting_case "SELECT 1" hvreader "$refused" 'schema "by_file"'
psql_q -c "ALTER SYSTEM RESET hvcalendar.database" -c "SELECT pg_reload_conf()" >/dev/null
sleep 1
