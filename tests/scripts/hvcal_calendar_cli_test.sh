#!/usr/bin/env bash
# hvcal count, days and month on a small database: results, formats, one clear line for
# bad input.
set -uo pipefail
hvcal=$1
db_dir=$2   # built from tests/fixtures/calendar by hvcal db build
db=(--db "$db_dir")
. "$(dirname "$0")/cli_checks.sh"

# May 2024: 23 weekdays, holidays on Wednesday 1 and Thursday 9, a day off on Friday 10.
check "calendar count" "InPerWorkDays   20" "$hvcal" count ZZ 2024-05-01 2024-05-31 "${db[@]}"
check "calendar days off" "InPerHoliDays   11" "$hvcal" count ZZ 2024-05-01 2024-05-31 "${db[@]}"
fails "reversed period" "TO 2024-04-30 lies before FROM 2024-05-01" "$hvcal" count ZZ 2024-05-01 2024-04-30 "${db[@]}"
check "transfer listed" "2024-05-10  day off by transfer  Rest for 27 April" "$hvcal" count ZZ 2024-05-01 2024-05-31 "${db[@]}"
check "transfer by key" "2024-05-10  day off by transfer  fri10" "$hvcal" count ZZ 2024-05-01 2024-05-31 --lang "" "${db[@]}"
check "holidays named" "Labour Day" "$hvcal" count ZZ 2024-05-01 2024-05-31 --lang en "${db[@]}"
check "week option" "InPerWorkDays   24" "$hvcal" count ZZ 2024-05-01 2024-05-31 --week 1111110 "${db[@]}"
check "the country's week" "InPerWorkDays   27" "$hvcal" count ZS 2024-05-01 2024-05-31 "${db[@]}"
check "count json" '"ExceptionIS": true' "$hvcal" count ZZ 2024-04-27 2024-05-31 --format json "${db[@]}"
check "30/360 still without a country" "InPerDays       61" "$hvcal" count --mode 30360e 2021-01-31 2021-03-31

check "days table" "2024-05-09  Thu  day off      holiday        Victory Day" \
  "$hvcal" days ZZ 2024-05-08 2024-05-10 --lang en "${db[@]}"
check "days pre-holiday" "2024-05-08  Wed  pre-holiday  week" "$hvcal" days ZZ 2024-05-08 2024-05-10 "${db[@]}"
check "days transfer" "2024-04-27  Sat  pre-holiday  transfer-work  Worked for 10 May" \
  "$hvcal" days ZZ 2024-04-27 2024-04-28 --lang en "${db[@]}"
check "days csv quotes" '2024-05-09,Thu,day off,holiday,"Victory Day, ""the"" feast"' \
  "$hvcal" days ZZ 2024-05-09 2024-05-09 --lang en --format csv "${db[@]}"
check "days json" '"reason": "transfer-off"' "$hvcal" days ZZ 2024-05-10 2024-05-10 --format json "${db[@]}"

check "count csv" $'InPerDays,InPerWeak,InPerFullWeak,InPerMonth,InPerYear,InPerWorkDays,InPerHoliDays,ExceptionIS\n31,4,3,0,0,20,11,1' \
  "$hvcal" count ZZ 2024-05-01 2024-05-31 --format csv "${db[@]}"
check "month csv" "2024-05-31,Fri,working,week," "$hvcal" month ZZ 2024-05 --format csv "${db[@]}"
check "month json" '"month": "2024-05"' "$hvcal" month ZZ 2024-05 --format json "${db[@]}"
check "month title" "May 2024" "$hvcal" month ZZ 2024-05 "${db[@]}"
check "month header" " Mo  Tu  We  Th  Fr  Sa  Su" "$hvcal" month ZZ 2024-05 "${db[@]}"
check "month marks" "  1*  2   3!  4.  5." "$hvcal" month ZZ 2024-05 "${db[@]}"
check "month transfer mark" "  6   7   8!  9* 10~ 11. 12." "$hvcal" month ZZ 2024-05 "${db[@]}"
check "month legend" "12~ day off by transfer" "$hvcal" month ZZ 2024-05 "${db[@]}"
check "month on Sunday" " Su  Mo  Tu  We  Th  Fr  Sa" "$hvcal" month ZS 2024-05 "${db[@]}"
check "month first day option" " Su  Mo  Tu" "$hvcal" month ZZ 2024-05 --first-day-of-week sun "${db[@]}"

fails "unknown country" "no holidays or country row for 'QQ'" "$hvcal" count QQ 2024-05-01 2024-05-31 "${db[@]}"
fails "bad month" "is not a month" "$hvcal" month ZZ 2024-13 "${db[@]}"
fails "bad week" "--week" "$hvcal" days ZZ 2024-05-01 2024-05-02 --week 11111 "${db[@]}"
fails "period backwards" "before its first counted day" "$hvcal" days ZZ 2024-05-10 2024-05-01 "${db[@]}"
fails "missing database" "holidays.hdb" "$hvcal" count ZZ 2024-05-01 2024-05-31 --db "$db_dir/none/"
fails "calendar count without a country" "COUNTRY FROM TO" "$hvcal" count 2024-05-01 2024-05-31 "${db[@]}"
exit $fail
