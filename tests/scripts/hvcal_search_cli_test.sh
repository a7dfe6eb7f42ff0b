#!/usr/bin/env bash
# hvcal next, shift and period on the small calendar database: results, formats,
# one clear line for bad input.
set -uo pipefail
hvcal=$1
db_dir=$2   # built from tests/fixtures/calendar by hvcal db build
db=(--db "$db_dir")
. "$(dirname "$0")/cli_checks.sh"

# ZZ, Monday to Friday: holidays on Wednesday 1 and Thursday 9 May 2024, Saturday 27 April
# worked, Friday 10 May off.
check "next keeps the time" "2024-05-13T15:30  Mon" "$hvcal" next ZZ 2024-05-09T15:30 "${db[@]}"
check "next on a worked Saturday" "2024-04-27  Sat" "$hvcal" next ZZ 2024-04-27 "${db[@]}"
check "next json" '"moved": true' "$hvcal" next ZZ 2024-05-04 --format json "${db[@]}"
check "next with a week" "2024-05-11  Sat" "$hvcal" next ZZ 2024-05-10 --week 1111110 "${db[@]}"

check "shift workdays" "2024-05-06  Mon" "$hvcal" shift ZZ 2024-04-30 3 workdays "${db[@]}"
check "shift onto a worked Saturday" "2024-04-27  Sat" "$hvcal" shift ZZ 2024-04-26 1 workdays "${db[@]}"
check "shift back by a negative amount" "2024-05-06  Mon" "$hvcal" shift ZZ 2024-05-13 -3 workdays "${db[@]}"
check "shift --back" "2024-05-06  Mon" "$hvcal" shift ZZ 2024-05-13 3 workdays --back "${db[@]}"
check "shift daysoff" "2024-05-05  Sun" "$hvcal" shift ZZ 2024-05-01 2 daysoff "${db[@]}"
check "shift months keeps the time" "2024-02-29T08:00  Thu" "$hvcal" shift ZZ 2024-01-31T08:00 1 months "${db[@]}"
check "shift --include-first" "2024-03-01T08:00  Fri" "$hvcal" shift ZZ 2024-01-31T08:00 1 months --include-first "${db[@]}"
check "shift weeks back" "2024-04-17  Wed" "$hvcal" shift ZZ 2024-05-01 -2 weeks "${db[@]}"
check "shift csv" "2024-05-13,3,workdays,backward,2024-05-06,Mon" "$hvcal" shift ZZ 2024-05-13 3 workdays --back --format csv "${db[@]}"
check "next csv" "2024-05-04,2024-05-06,Mon,1" "$hvcal" next ZZ 2024-05-04 --format csv "${db[@]}"
check "period csv" "FirstWD_date,FirstWDisOther" "$hvcal" period ZZ 2024-04-28 2024-05-12 --format csv "${db[@]}"
check "shift json" '"direction": "backward"' "$hvcal" shift ZZ 2024-05-13 3 workdays --back --format json "${db[@]}"

check "period moves the start" "FirstWD_date    2024-04-29" \
  "$hvcal" period ZZ 2024-04-28 2024-05-12 --first-workday --last-workday "${db[@]}"
check "period moves the end" "LastDW_date     2024-05-13" \
  "$hvcal" period ZZ 2024-04-28 2024-05-12 --first-workday --last-workday "${db[@]}"
check "period counts from the working day" "InPerDays       14" \
  "$hvcal" period ZZ 2024-04-28 2024-05-12 --first-workday "${db[@]}"
check "period flags" "LastWDisOther   yes" \
  "$hvcal" period ZZ 2024-04-28 2024-05-12 --last-workday "${db[@]}"
check "period without moves" '"FirstWDisOther": false' \
  "$hvcal" period ZZ 2024-04-28 2024-05-12 --format json "${db[@]}"
check "period --exclude-first" "InPerDays       13" \
  "$hvcal" period ZZ 2024-04-28 2024-05-12 --first-workday --exclude-first "${db[@]}"

fails "unknown unit" "is not days, workdays" "$hvcal" shift ZZ 2024-05-01 3 fortnights "${db[@]}"
fails "bad amount" "AMOUNT: '3x'" "$hvcal" shift ZZ 2024-05-01 3x days "${db[@]}"
fails "no working day ahead" "no working day within" "$hvcal" next ZZ 2024-06-01 --week 0000000 "${db[@]}"
fails "no workdays to count" "no working day counted within" "$hvcal" shift ZZ 2024-06-01 2 workdays --week 0000000 "${db[@]}"
fails "past the calendar" "outside the years 100 to 9999" "$hvcal" shift ZZ 9999-12-01 2 months "${db[@]}"
fails "next without a date" "next: give COUNTRY and DATE" "$hvcal" next ZZ "${db[@]}"
exit $fail
