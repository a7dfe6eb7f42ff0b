#!/usr/bin/env bash
# Working days of a million random periods inside PostgreSQL, in a throwaway cluster under a
# temporary directory, on a warm backend: one session, RU compiled before any timing.
# Beside hv_working_days, the same sum in plain SQL over a prefix-sum table of RU's working
# days (the way it is done without the extension) and the same query with plain date
# arithmetic in place of the function (what the scan and the sum cost alone); on one worker
# and on parallel workers (each worker is a new backend that compiles RU once). The queries
# take turns within every repetition; the two answers that count working days must agree.
#   bench/postgres_bench.sh [--rows N] [--repetitions R] [--turn T] [--json OUT] BUILD_DIR
#
# Nothing is installed into the server's directories: the functions are created from the
# extension's SQL script pointing at a copy of the module, its library and the database
# inside the cluster's directory (a bench needs no CREATE EXTENSION).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rows=1000000 reps=5 json="" build="" turn=0
usage="usage: $0 [--rows N] [--repetitions R] [--turn T] [--json OUT] BUILD_DIR"
while [ $# -gt 0 ]; do
  case $1 in
    --rows) rows=$2; shift 2 ;;
    --repetitions) reps=$2; shift 2 ;;
    --json) json=$2; shift 2 ;;
    --turn) turn=$2; shift 2 ;;  # odd: the first repetition runs the queries in reverse
    -*) echo "$usage" >&2; exit 2 ;;
    *) build=$(cd "$1" && pwd); shift ;;
  esac
done
[ -n "$build" ] || { echo "$usage" >&2; exit 2; }
module=$build/postgres/hvcalendar.so
[ -f "$module" ] || { echo "no $module: the build has no PostgreSQL extension" >&2; exit 2; }
workers=$(( $(nproc) < 8 ? $(nproc) : 8 ))  # the server's default max_parallel_workers

source "$here/../tests/postgres/cluster.sh"
cluster_start
ext=$cluster_dir/ext
mkdir "$ext"
cp "$module" "$ext/"
cp "$(readlink -f "$build/lib/libhvcalendar.so")" "$ext/$(objdump -p "$module" |
  awk '/NEEDED/ && /libhvcalendar/ { print $2 }')"
cp "$build/share/hvcalendar/holidays.hdb" "$ext/"
chmod -R a+rX "$ext"
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
sed -e '/^\\echo/d' -e "s|MODULE_PATHNAME|$ext/hvcalendar.so|" \
  "$source_dir/postgres/hvcalendar--1.0.sql" > "$ext/functions.sql"
session="SET hvcalendar.database = '$ext/holidays.hdb';"

psql_q >/dev/null <<SQL
$session
\i $ext/functions.sql
-- Periods of 0 to 400 days starting anywhere in 2005-2034, one random row each.
CREATE TABLE periods AS
  SELECT (date '2005-01-01' + (random() * 10950)::int) AS d, (random() * 400)::int AS n
  FROM generate_series(1, $rows);
-- RU's working days as a running count: the working days of a period are the difference
-- of two rows. Built from the special days and the week, as a plain table.
CREATE TABLE ru_days (day date PRIMARY KEY, working boolean NOT NULL);
INSERT INTO ru_days SELECT day, kind IN ('transferred_work', 'shortened', 'working')
  FROM hv_holidays('RU', '2004-01-01', '2036-12-31') ON CONFLICT DO NOTHING;
CREATE TABLE ru_cum (day date PRIMARY KEY, cum integer NOT NULL);
INSERT INTO ru_cum
  SELECT g::date, sum(coalesce(s.working, extract(isodow FROM g) < 6)::int) OVER (ORDER BY g)
  FROM generate_series(date '2004-01-01', date '2036-12-31', interval '1 day') g
  LEFT JOIN ru_days s ON s.day = g::date;
ALTER TABLE periods SET (parallel_workers = $workers);
VACUUM ANALYZE;
SQL

declare -A query=(
  [hvcalendar]="SELECT sum(hv_working_days('RU', d, d + n)) FROM periods"
  ["prefix-sum table"]="SELECT sum(b.cum - a.cum) FROM periods p
     JOIN ru_cum a ON a.day = p.d - 1 JOIN ru_cum b ON b.day = p.d + p.n"
  ["plain date arithmetic"]="SELECT sum((d + n) - d + 1) FROM periods"
)
one="SET max_parallel_workers_per_gather = 0;"
many="SET max_parallel_workers_per_gather = $workers; SET parallel_setup_cost = 0;
      SET parallel_tuple_cost = 0; SET min_parallel_table_scan_size = 0;"

# One session: warm-up, then every repetition runs each query once per setting, the order
# of the queries turned round from one repetition to the next.
script=$cluster_dir/bench.sql
{
  echo "$session"
  echo "$one ${query[hvcalendar]};"
  echo "$many ${query[hvcalendar]};"
  echo '\timing on'
  columns=(hvcalendar "prefix-sum table" "plain date arithmetic")
  for ((r = 0; r < reps; r++)); do
    for setting in one many; do
      order=("${columns[@]}")
      [ $(((r + turn) % 2)) -eq 1 ] && order=("plain date arithmetic" "prefix-sum table" hvcalendar)
      for c in "${order[@]}"; do
        echo '\timing off'
        echo "${!setting}"
        echo "\\echo @ $setting|$c"
        echo '\timing on'
        echo "${query[$c]};"
      done
    done
  done
} > "$script"
chmod a+r "$script"
psql_q -f "$script" > "$cluster_dir/out"

# Lines: "@ setting|column", the answer, "Time: N ms".
awk -v rows="$rows" -v workers="$workers" -v json="$json" -v label="$(
  [ "$rows" -eq 1000000 ] && echo "10^6" || echo "$rows")" '
  /^@ / { split(substr($0, 3), p, "|"); setting = p[1]; column = p[2]; next }
  /^Time:/ { ns = $2 * 1e6 / rows; runs[setting "|" column] = runs[setting "|" column] sep[setting "|" column] ns
             sep[setting "|" column] = ", "; next }
  setting != "" && /^[0-9]+$/ { answer[setting "|" column] = $0 }
  END {
    bad = answer["one|hvcalendar"] != answer["one|prefix-sum table"] ||
          answer["many|hvcalendar"] != answer["many|prefix-sum table"]
    if (bad) { print "the prefix-sum SQL disagrees with hv_working_days" > "/dev/stderr"; exit 1 }
    n = 0
    split("one|many", settings, "|")
    split("hvcalendar|prefix-sum table|plain date arithmetic", columns, "|")
    for (s = 1; s <= 2; s++) for (c = 1; c <= 3; c++) {
      k = settings[s] "|" columns[c]
      split(k, p, "|")
      what = p[1] == "one" ? "RU, one worker" : "RU, " workers " parallel workers"
      printf "%-34s %-22s %s ns per row\n", what, p[2], runs[k]
      line[++n] = sprintf("{\"op\": \"sum of working days of %s random periods, per row\", " \
                          "\"case\": \"%s\", \"column\": \"%s\", \"unit\": \"ns\", \"runs\": [%s]}",
                          label, what, p[2], runs[k])
    }
    if (json != "") {
      printf "{\"meta\": {\"rows\": %d, \"workers\": %d}, \"figures\": [\n", rows, workers > json
      for (i = 1; i <= n; i++) printf "%s%s\n", line[i], i < n ? "," : "" > json
      print "]}" > json
    }
  }' "$cluster_dir/out"
