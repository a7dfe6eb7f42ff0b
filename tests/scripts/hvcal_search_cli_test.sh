#!/usr/bin/env bash
# hvcal next, prev, adjust, shift and period on the small calendar database: results,
# formats, exit statuses, one clear line for bad input.
set -uo pipefail
hvcal=$1
db_dir=$2   # built from tests/fixtures/calendar by hvcal db build
db=(--db "$db_dir")
. "$(dirname "$0")/cli_checks.sh"

# ZZ, Monday to Friday: holidays on Wednesday 1 and Thursday 9 May 2024, Saturday 27 April
# worked, Friday 10 May off.
check "next keeps the time" "2024-05-13T15:30  Mon" "$hvcal" next ZZ 2024-05-09T15:30 "${db[@]}"
# next is strictly after the date, in every host; on or after is adjust with following.
check "next onto a worked Saturday" "2024-04-27  Sat" "$hvcal" next ZZ 2024-04-26 "${db[@]}"
check "next is strictly after a working day" "2024-04-29  Mon" "$hvcal" next ZZ 2024-04-27 "${db[@]}"
check "next --after, accepted, changes nothing" "2024-04-29  Mon" "$hvcal" next ZZ 2024-04-27 --after "${db[@]}"
check "next skips the holiday and the moved day off" "2024-05-13  Mon" "$hvcal" next ZZ 2024-05-08 "${db[@]}"
check "on or after is adjust" "2024-04-27  Sat" "$hvcal" adjust ZZ 2024-04-27 --convention following "${db[@]}"
check "next --help says it" "the default now, accepted for one release" "$hvcal" next --help
check "next json" '"moved": true' "$hvcal" next ZZ 2024-05-04 --format json "${db[@]}"
check "next with a week" "2024-05-11  Sat" "$hvcal" next ZZ 2024-05-10 --week 1111110 "${db[@]}"
check "next csv" "2024-05-04,2024-05-06,Mon,1" "$hvcal" next ZZ 2024-05-04 --format csv "${db[@]}"
check "prev skips the holiday and the moved day off" "2024-05-08  Wed" "$hvcal" prev ZZ 2024-05-13 "${db[@]}"
check "prev finds a worked Saturday" "2024-04-27T09:00  Sat" "$hvcal" prev ZZ 2024-04-29T09:00 "${db[@]}"
check "prev json" '"prev": "2024-05-08"' "$hvcal" prev ZZ 2024-05-13 --format json "${db[@]}"

# The conventions, at the end of June (a Sunday) and the start of June (a Saturday).
while read -r convention date want; do
  check "adjust $convention $date" "$want" "$hvcal" adjust ZZ "$date" --convention "$convention" "${db[@]}"
done <<'TABLE'
following           2024-06-30  2024-07-01  Mon
modified-following  2024-06-30  2024-06-28  Fri
preceding           2024-06-01  2024-05-31  Fri
modified-preceding  2024-06-01  2024-06-03  Mon
nearest             2024-05-11  2024-05-13  Mon
nearest             2024-05-12  2024-05-13  Mon
unadjusted          2024-05-12  2024-05-12  Sun
following           2024-05-08  2024-05-08  Wed
Modified_Following  2024-06-30  2024-06-28  Fri
MODIFIED-PRECEDING  2024-06-01  2024-06-03  Mon
modified_preceding  2024-06-01  2024-06-03  Mon
modifiedfollowing   2024-06-30  2024-06-28  Fri
forward             2024-06-30  2024-07-01  Mon
backward            2024-06-01  2024-05-31  Fri
Nearest             2024-05-12  2024-05-13  Mon
TABLE
check "adjust, a spelling with a space" "2024-06-28  Fri" "$hvcal" adjust ZZ 2024-06-30 --convention "modified following" "${db[@]}"
check "adjust by default follows" "2024-05-13  Mon" "$hvcal" adjust ZZ 2024-05-10 "${db[@]}"
check "adjust json prints the name" '"convention": "modified_following"' \
  "$hvcal" adjust ZZ 2024-06-30 --convention Modified-Following --format json "${db[@]}"
check "adjust csv prints the name" "2024-06-01,preceding,2024-05-31" \
  "$hvcal" adjust ZZ 2024-06-01 --convention backward --format csv "${db[@]}"

check "shift workdays" "2024-05-06  Mon" "$hvcal" shift ZZ 2024-04-30 3 workdays "${db[@]}"
check "shift onto a worked Saturday" "2024-04-27  Sat" "$hvcal" shift ZZ 2024-04-26 1 workdays "${db[@]}"
check "shift back by a negative amount" "2024-05-06  Mon" "$hvcal" shift ZZ 2024-05-13 -3 workdays "${db[@]}"
check "shift --back" "2024-05-06  Mon" "$hvcal" shift ZZ 2024-05-13 3 workdays --back "${db[@]}"
check "one working day back lands on a working day" "2024-05-08  Wed" "$hvcal" shift ZZ 2024-05-13 -1 workdays "${db[@]}"
check "one working day back from a day off" "2024-05-08  Wed" "$hvcal" shift ZZ 2024-05-11 -1 workdays "${db[@]}"
check "back onto a worked Saturday" "2024-04-27  Sat" "$hvcal" shift ZZ 2024-04-29 -1 workdays "${db[@]}"
check "shift workdays --include-first" "2024-05-08  Wed" "$hvcal" shift ZZ 2024-05-08 1 workdays --include-first "${db[@]}"
check "shift daysoff" "2024-05-05  Sun" "$hvcal" shift ZZ 2024-05-01 2 daysoff "${db[@]}"
check "shift daysoff back" "2024-05-11  Sat" "$hvcal" shift ZZ 2024-05-13 -2 daysoff "${db[@]}"
check "shift daysoff --include-first" "2024-05-05  Sun" "$hvcal" shift ZZ 2024-05-04 2 daysoff --include-first "${db[@]}"
check "shift days" "2024-05-04  Sat" "$hvcal" shift ZZ 2024-05-01 3 days "${db[@]}"
check "shift months keeps the time" "2024-02-29T08:00  Thu" "$hvcal" shift ZZ 2024-01-31T08:00 1 months "${db[@]}"
check "shift --include-first" "2024-03-01T08:00  Fri" "$hvcal" shift ZZ 2024-01-31T08:00 1 months --include-first "${db[@]}"
check "shift weeks back" "2024-04-17  Wed" "$hvcal" shift ZZ 2024-05-01 -2 weeks "${db[@]}"
check "shift years from 29 February" "2025-02-28  Fri" "$hvcal" shift ZZ 2024-02-29 1 years "${db[@]}"
check "shift csv" "2024-05-13,3,workdays,backward,2024-05-06,Mon" "$hvcal" shift ZZ 2024-05-13 3 workdays --back --format csv "${db[@]}"
check "shift json" '"direction": "backward"' "$hvcal" shift ZZ 2024-05-13 3 workdays --back --format json "${db[@]}"

check "period csv" "first_working_day,first_moved" "$hvcal" period ZZ 2024-04-28 2024-05-12 --format csv "${db[@]}"
check "period moves the start" "first working day      2024-04-29" \
  "$hvcal" period ZZ 2024-04-28 2024-05-12 --first-workday --last-workday "${db[@]}"
check "period moves the end" "last working day       2024-05-13" \
  "$hvcal" period ZZ 2024-04-28 2024-05-12 --first-workday --last-workday "${db[@]}"
check "period counts from the working day" "calendar days          14" \
  "$hvcal" period ZZ 2024-04-28 2024-05-12 --first-workday "${db[@]}"
check "period flags" "last moved             yes" \
  "$hvcal" period ZZ 2024-04-28 2024-05-12 --last-workday "${db[@]}"
check "period without moves" '"first_moved": false' \
  "$hvcal" period ZZ 2024-04-28 2024-05-12 --format json "${db[@]}"
check "period --exclude-first" "calendar days          13" \
  "$hvcal" period ZZ 2024-04-28 2024-05-12 --first-workday --exclude-first "${db[@]}"

fails 2 "unknown unit" "is not days, workdays" "$hvcal" shift ZZ 2024-05-01 3 fortnights "${db[@]}"
fails 2 "bad amount" "AMOUNT: '3x'" "$hvcal" shift ZZ 2024-05-01 3x days "${db[@]}"
fails 2 "unknown convention" "--convention: unknown convention 'sideways': use unadjusted, following, modified_following" \
  "$hvcal" adjust ZZ 2024-05-01 --convention sideways "${db[@]}"
fails 2 "no working day in the week" "has no working day" "$hvcal" next ZZ 2024-06-01 --week 0000000 "${db[@]}"
fails 2 "past the calendar" "outside the years 100 to 9999" "$hvcal" shift ZZ 9999-12-01 2 months "${db[@]}"
fails 2 "working days           past the calendar" "outside 0100-01-01 .. 9999-12-31" "$hvcal" shift ZZ 9999-12-30 5 workdays "${db[@]}"
fails 2 "next without a date" "next: give COUNTRY and DATE" "$hvcal" next ZZ "${db[@]}"
fails 2 "prev without a date" "prev: give COUNTRY and DATE" "$hvcal" prev ZZ "${db[@]}"
exit $fail
