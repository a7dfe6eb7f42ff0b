#!/usr/bin/env bash
# Working days of a million generated rows inside PostgreSQL, in a throwaway cluster:
# hv_working_days on one worker and on parallel workers, against the same count written in
# plain SQL over a table of RU's special days (the way it is done without the extension),
# all in one run and checked to agree.
#   bench/postgres_bench.sh [BUILD_DIR] [ROWS] [PLAIN_ROWS]
# The plain SQL walks every day of every period, so it runs on fewer rows (PLAIN_ROWS) and
# is given per row.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build} rows=${2:-1000000} plain_rows=${3:-20000}
source "$here/../tests/postgres/cluster.sh"
cmake --install "$build" --component postgres >/dev/null
cluster_start
psql_q >/dev/null <<SQL
CREATE EXTENSION hvcalendar;
-- Periods of 0 to 400 days starting anywhere in 2005-2034, one random row each.
CREATE TABLE periods AS
  SELECT (date '2005-01-01' + (random() * 10950)::int) AS d, (random() * 400)::int AS n
  FROM generate_series(1, $rows);
CREATE TABLE plain_periods AS SELECT * FROM periods LIMIT $plain_rows;
-- The special days as a plain table: holidays, transfers, worked weekends.
CREATE TABLE ru_days (day date PRIMARY KEY, working boolean NOT NULL);
INSERT INTO ru_days SELECT day, kind IN ('transferred_work', 'shortened', 'working')
  FROM hv_holidays('RU', '2004-01-01', '2036-12-31') ON CONFLICT DO NOTHING;
ANALYZE;
SQL

timed() {  # label, settings, query: prints the label, the answer and the server's seconds
  psql_q -c "$2" -c '\timing on' -c "$3" |
    awk -v label="$1" '/^Time:/ { ms = $2; next } { answer = $0 } END { print label "|" answer "|" ms / 1000 }'
}
one="SET max_parallel_workers_per_gather = 0"
many="SET max_parallel_workers_per_gather = $(nproc); SET parallel_setup_cost = 0; SET min_parallel_table_scan_size = 0"
query="SELECT sum(hv_working_days('RU', d, d + n)) FROM"
plain="SELECT sum((SELECT count(*) FROM generate_series(p.d, p.d + p.n, interval '1 day') g(day)
  LEFT JOIN ru_days s ON s.day = g.day::date
  WHERE coalesce(s.working, extract(isodow FROM g.day) < 6))) FROM plain_periods p"

psql_q -c "$query periods" >/dev/null  # the backend's calendars compiled, the table cached
results=$(
  timed "hv_working_days, one worker" "$one" "$query periods"
  timed "hv_working_days, $(nproc) workers" "$many" "$query periods"
  timed "hv_working_days, one worker ($plain_rows rows)" "$one" "$query plain_periods"
  timed "plain SQL over ru_days, one worker ($plain_rows rows)" "$one" "$plain"
)
echo "$results" | while IFS='|' read -r label answer seconds; do
  n=$rows
  [[ $label == *"($plain_rows rows)"* ]] && n=$plain_rows
  awk -v l="$label" -v a="$answer" -v s="$seconds" -v n="$n" \
    'BEGIN { printf "%-58s %14s  %8.3f s  %12.0f rows/s\n", l, a, s, n / s }'
done
[ "$(echo "$results" | sed -n 3p | cut -d'|' -f2)" = "$(echo "$results" | sed -n 4p | cut -d'|' -f2)" ] ||
  { echo "the plain SQL disagrees with hv_working_days"; exit 1; }
