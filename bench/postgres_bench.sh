#!/usr/bin/env bash
# Working days of a million random periods inside PostgreSQL, in a throwaway cluster under a
# temporary directory, on a warm backend: one session, RU compiled before any timing.
# Beside hv_working_days, the same sum in plain SQL over a prefix-sum table of RU's working
# days (the way it is done without the extension) and the same query with plain date
# arithmetic in place of the function (what the scan and the sum cost alone); on one worker
# and on parallel workers (each worker is a new backend that compiles RU once). The queries
# take turns within every repetition; the two answers that count working days must agree.
#   bench/postgres_bench.sh [--rows N] [--repetitions R] [--pairs P] [--turn T] [--json OUT] BUILD_DIR
#
# Nothing is installed into the server's directories: the functions are created from the
# extension's SQL script pointing at a copy of the module, its library and the database
# inside the cluster's directory (a bench needs no CREATE EXTENSION).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rows=1000000 reps=5 pairs=5 json="" build="" turn=0
usage="usage: $0 [--rows N] [--repetitions R] [--pairs P] [--turn T] [--json OUT] BUILD_DIR"
while [ $# -gt 0 ]; do
  case $1 in
    --rows) rows=$2; shift 2 ;;
    --repetitions) reps=$2; shift 2 ;;
    --pairs) pairs=$2; shift 2 ;;  # pairs of the function and plain arithmetic a repetition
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

# One session: warm-up of every query on both settings, then every repetition runs the
# function and plain date arithmetic as `pairs` back-to-back pairs per setting (which of the
# two goes first alternating from pair to pair), the prefix-sum table once. A machine shared
# with other work moves a query's time by tens of percent from one second to the next; the
# two queries of a pair meet nearly the same load, so the median of the pairs' ratios is the
# steady figure for "how much does the function add", and a repetition's time of a query is
# the median of its pairs.
script=$cluster_dir/bench.sql
{
  echo "$session"
  for setting in one many; do
    for c in hvcalendar "prefix-sum table" "plain date arithmetic"; do
      echo "${!setting} ${query[$c]};"
    done
  done
  for ((r = 0; r < reps; r++)); do
    for setting in one many; do
      for ((k = 0; k < pairs; k++)); do
        order=(hvcalendar "plain date arithmetic")
        [ $(((r + k + turn) % 2)) -eq 1 ] && order=("plain date arithmetic" hvcalendar)
        [ "$k" -eq $(((r + turn) % pairs)) ] && order+=("prefix-sum table")
        for c in "${order[@]}"; do
          echo '\timing off'
          echo "${!setting}"
          echo "\\echo @ $setting|$c|$r|$k"
          echo '\timing on'
          echo "${query[$c]};"
        done
      done
    done
  done
} > "$script"
chmod a+r "$script"
psql_q -f "$script" > "$cluster_dir/out"

# Lines: "@ setting|column|repetition|pair", the answer, "Time: N ms".
awk -v rows="$rows" -v workers="$workers" -v json="$json" -v reps="$reps" -v pairs="$pairs" -v label="$(
  [ "$rows" -eq 1000000 ] && echo "10^6" || echo "$rows")" '
  function median(list,    v, n, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) {
      t = v[j]; v[j] = v[j - 1]; v[j - 1] = t
    }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  /^@ / { split(substr($0, 3), p, "|"); setting = p[1]; column = p[2]; r = p[3]; k = p[4]; next }
  /^Time:/ { ns = $2 * 1e6 / rows; t[setting "|" column "|" r] = t[setting "|" column "|" r] " " ns
             pair[setting "|" column "|" r "|" k] = ns; next }
  setting != "" && /^[0-9]+$/ { answer[setting "|" column] = $0 }
  END {
    bad = answer["one|hvcalendar"] != answer["one|prefix-sum table"] ||
          answer["many|hvcalendar"] != answer["many|prefix-sum table"]
    if (bad) { print "the prefix-sum SQL disagrees with hv_working_days" > "/dev/stderr"; exit 1 }
    n = 0
    split("one|many", settings, "|")
    split("hvcalendar|prefix-sum table|plain date arithmetic", columns, "|")
    for (s = 1; s <= 2; s++) {
      what = settings[s] == "one" ? "RU, one worker" : "RU, " workers " parallel workers"
      for (c = 1; c <= 3; c++) {
        runs = ""
        for (r = 0; r < reps; r++) {
          runs = runs (r ? ", " : "") median(t[settings[s] "|" columns[c] "|" r])
        }
        printf "%-34s %-22s %s ns per row\n", what, columns[c], runs
        line[++n] = sprintf("{\"op\": \"sum of working days of %s random periods, per row\", " \
                            "\"case\": \"%s\", \"column\": \"%s\", \"unit\": \"ns\", \"runs\": [%s]}",
                            label, what, columns[c], runs)
      }
      ratios = ""
      for (r = 0; r < reps; r++) for (k = 0; k < pairs; k++) {
        ratios = ratios " " pair[settings[s] "|hvcalendar|" r "|" k] / pair[settings[s] "|plain date arithmetic|" r "|" k]
      }
      m = split(ratios, sorted, " ")
      lo = hi = sorted[1]
      for (i = 2; i <= m; i++) { if (sorted[i] + 0 < lo + 0) lo = sorted[i]; if (sorted[i] + 0 > hi + 0) hi = sorted[i] }
      ratio[s] = median(ratios)
      printf "%-34s hvcalendar / plain date arithmetic: %.3f, the median of %d pairs (%.3f-%.3f)\n",
             what, ratio[s], m, lo, hi
    }
    if (json != "") {
      printf "{\"meta\": {\"rows\": %d, \"workers\": %d, \"pairs\": %d, " \
             "\"paired_ratio_one_worker\": %.4f, \"paired_ratio_parallel\": %.4f}, \"figures\": [\n",
             rows, workers, reps * pairs, ratio[1], ratio[2] > json
      for (i = 1; i <= n; i++) printf "%s%s\n", line[i], i < n ? "," : "" > json
      print "]}" > json
    }
  }' "$cluster_dir/out"
