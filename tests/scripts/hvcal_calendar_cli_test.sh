#!/usr/bin/env bash
# hvcal count, days, month, is and holidays on a small database: results, formats, exit
# statuses, one clear line for bad input.
set -uo pipefail
hvcal=$1
db_dir=$2   # built from tests/fixtures/calendar by hvcal db build
db=(--db "$db_dir")
. "$(dirname "$0")/cli_checks.sh"

# May 2024: 23 weekdays, holidays on Wednesday 1 and Thursday 9, a day off on Friday 10.
check "calendar count" "working days           20" "$hvcal" count ZZ 2024-05-01 2024-05-31 "${db[@]}"
check "calendar days off" "days off               11" "$hvcal" count ZZ 2024-05-01 2024-05-31 "${db[@]}"
check "holidays and moved days off" "days off for holidays  3" "$hvcal" count ZZ 2024-05-01 2024-05-31 "${db[@]}"
check "whole weeks" "weeks                  4" "$hvcal" count ZZ 2024-05-01 2024-05-31 "${db[@]}"
check "exclude first" "calendar days          30" "$hvcal" count ZZ 2024-05-01 2024-05-31 --exclude-first "${db[@]}"
fails 2 "reversed period" "TO 2024-04-30 lies before FROM 2024-05-01" "$hvcal" count ZZ 2024-05-01 2024-04-30 "${db[@]}"
check "week option" "working days           24" "$hvcal" count ZZ 2024-05-01 2024-05-31 --week 1111110 "${db[@]}"
check "the country's week" "working days           27" "$hvcal" count ZS 2024-05-01 2024-05-31 "${db[@]}"
check "count json" '"working_days": 20' "$hvcal" count ZZ 2024-05-01 2024-05-31 --format json "${db[@]}"
check "count csv" $'country,from,to,calendar_days,working_days,days_off,holidays,weeks,holidays_in_all\nZZ,2024-05-01,2024-05-31,31,20,11,3,4,2' \
  "$hvcal" count ZZ 2024-05-01 2024-05-31 --format csv "${db[@]}"
check "30/360 still without a country" "days        60" "$hvcal" count --mode 30360e 2021-01-31 2021-03-31
check "keys ignore case" "working days           20" "$hvcal" count zz 2024-05-01 2024-05-31 "${db[@]}"
check "a key's name finds it" "working days           20" "$hvcal" count zedland 2024-05-01 2024-05-31 "${db[@]}"
check "--db without a slash" "working days           20" "$hvcal" count ZZ 2024-05-01 2024-05-31 --db "${db_dir%/}"
check "--db as the file" "working days           20" "$hvcal" count ZZ 2024-05-01 2024-05-31 --db "${db_dir%/}/holidays.hdb"
check "HV_DB_DIR" "working days           20" env HV_DB_DIR="${db_dir%/}" "$hvcal" count ZZ 2024-05-01 2024-05-31
expect 0 "outside the data warns" "warning: the holiday data of ZZ covers 2000 to 2030" \
  "$hvcal" count ZZ 2030-12-01 2031-01-31 "${db[@]}"
expect 0 "outside the data counts by the week" "working days           45" \
  "$hvcal" count ZZ 2030-12-01 2031-01-31 "${db[@]}"
out=$("$hvcal" count ZZ 2024-05-01 2024-05-31 "${db[@]}" 2>&1 >/dev/null)
[ -z "$out" ] || { echo "FAIL inside the data: stderr '$out'"; fail=1; }

# Kinds by the names every host prints: working, weekend, holiday, transferred_off,
# transferred_work.
check "days table" "2024-05-09  Thu  day off    holiday           Victory Day" \
  "$hvcal" days ZZ 2024-05-08 2024-05-10 --lang en "${db[@]}"
check "days plain working day" "2024-05-08  Wed  working    working" "$hvcal" days ZZ 2024-05-08 2024-05-10 "${db[@]}"
check "days weekend" "2024-05-11  Sat  day off    weekend" "$hvcal" days ZZ 2024-05-11 2024-05-11 "${db[@]}"
check "days transfer" "2024-04-27  Sat  working    transferred_work  Worked for 10 May" \
  "$hvcal" days ZZ 2024-04-27 2024-04-28 --lang en "${db[@]}"
check "days csv quotes" $'date,weekday,kind,working,shortened,name\n2024-05-09,Thu,holiday,0,0,"Victory Day, ""the"" feast"' \
  "$hvcal" days ZZ 2024-05-09 2024-05-09 --lang en --format csv "${db[@]}"
check "days csv transfer" '2024-04-27,Sat,transferred_work,1,0,Worked for 10 May' \
  "$hvcal" days ZZ 2024-04-27 2024-04-27 --format csv "${db[@]}"
check "days json" $'"kind": "transferred_off",\n      "working": false' "$hvcal" days ZZ 2024-05-10 2024-05-10 --format json "${db[@]}"
check "an unknown language falls back" "Labour Day" "$hvcal" days ZZ 2024-05-01 2024-05-01 --lang xx "${db[@]}"
check "names by the rows' keys" "2024-05-10  Fri  day off    transferred_off   fri10" \
  "$hvcal" days ZZ 2024-05-10 2024-05-10 --lang "" "${db[@]}"

check "month csv" "2024-05-31,Fri,working,1,0," "$hvcal" month ZZ 2024-05 --format csv "${db[@]}"
check "month json" '"month": "2024-05"' "$hvcal" month ZZ 2024-05 --format json "${db[@]}"
check "month title" "May 2024" "$hvcal" month ZZ 2024-05 "${db[@]}"
check "month header" " Mo  Tu  We  Th  Fr  Sa  Su" "$hvcal" month ZZ 2024-05 "${db[@]}"
check "month marks" "  1*  2   3   4.  5." "$hvcal" month ZZ 2024-05 "${db[@]}"
check "month transfer mark" "  6   7   8   9* 10~ 11. 12." "$hvcal" month ZZ 2024-05 "${db[@]}"
check "month legend" "12~ day off by transfer" "$hvcal" month ZZ 2024-05 "${db[@]}"
check "month lists the transfer" "2024-05-10  day off by transfer  Rest for 27 April" "$hvcal" month ZZ 2024-05 "${db[@]}"
check "month on Sunday" " Su  Mo  Tu  We  Th  Fr  Sa" "$hvcal" month ZS 2024-05 "${db[@]}"
# Each row after its ISO week: that of its Thursday, whichever day the week starts on.
check "month ISO weeks" $'\n 18          1*  2   3   4.  5.\n 19  6   7   8   9* 10~ 11. 12.' "$hvcal" month ZZ 2024-05 "${db[@]}"
check "ISO weeks of a Sunday week" $'\n 18              1   2   3   4\n 19  5.  6' "$hvcal" month ZS 2024-05 "${db[@]}"
check "the 53rd week of the year before" $'\n 53                  1   2.  3.\n  1  4   5' "$hvcal" month ZZ 2027-01 "${db[@]}"
# Today is marked just before its number: ">25" or " >5".
today_mark=">$(date +%-d)"
grid=$("$hvcal" month ZZ "$(date +%Y-%m)" "${db[@]}" 2>/dev/null | head -8)
[[ "$grid" == *"$today_mark"* ]] || { echo "FAIL today unmarked in: $grid"; fail=1; }
[ "$(grep -o '>' <<<"$grid" | wc -l)" -eq 1 ] || { echo "FAIL more than today marked: $grid"; fail=1; }
check "month first day option" " Su  Mo  Tu" "$hvcal" month ZZ 2024-05 --first-day-of-week sun "${db[@]}"
check "month first day as a number" " Su  Mo  Tu" "$hvcal" month ZZ 2024-05 --first-day-of-week 1 "${db[@]}"
check "colour always" $'\033[1;31m  9\033[0m' "$hvcal" month ZZ 2024-05 --color always "${db[@]}"
check "colour before the command" $'\033[1;31m  9\033[0m' "$hvcal" --color always month ZZ 2024-05 "${db[@]}"
check "colour never" "  9*" "$hvcal" month ZZ 2024-05 --color never "${db[@]}"
out=$("$hvcal" month ZZ 2024-05 "${db[@]}")
[[ "$out" == *$'\033'* ]] && { echo "FAIL auto colours a pipe"; fail=1; }
if command -v script >/dev/null; then  # on a terminal: colour, unless NO_COLOR or TERM=dumb
  tty_run() { script -qec "$*" /dev/null; }
  unset NO_COLOR  # each check sets the environment it is about
  [[ "$(TERM=xterm tty_run "$hvcal" month ZZ 2024-05 "${db[@]}")" == *$'\033['* ]] || { echo "FAIL auto on a terminal"; fail=1; }
  [[ "$(NO_COLOR=1 TERM=xterm tty_run "$hvcal" month ZZ 2024-05 "${db[@]}")" == *$'\033['* ]] && { echo "FAIL NO_COLOR"; fail=1; }
  [[ "$(TERM=dumb tty_run "$hvcal" month ZZ 2024-05 "${db[@]}")" == *$'\033['* ]] && { echo "FAIL TERM=dumb"; fail=1; }
fi

# hvcal is: 0 for a working day, 1 for a day off, and why.
expect 0 "is a working day" "2024-05-08  Wed  working day (week)" "$hvcal" is ZZ 2024-05-08 "${db[@]}"
expect 0 "is a worked Saturday" "working day (transfer)  Worked for 10 May" "$hvcal" is ZZ 2024-04-27 "${db[@]}"
expect 1 "is a holiday" "day off (holiday)  Victory Day" "$hvcal" is ZZ 2024-05-09 "${db[@]}"
expect 1 "is a moved day off" "day off (transfer)  Rest for 27 April" "$hvcal" is ZZ 2024-05-10 "${db[@]}"
expect 1 "is a weekend" "2024-05-11  Sat  day off (week)" "$hvcal" is ZZ 2024-05-11 "${db[@]}"
expect 1 "is json" '"working": false' "$hvcal" is ZZ 2024-05-11 --format json "${db[@]}"
today=$(date +%F)
expect_today=$("$hvcal" is ZZ "$today" "${db[@]}" 2>/dev/null)
[[ "$expect_today" == "$today"* ]] || { echo "FAIL is today: $expect_today"; fail=1; }

check "holidays of a year" "2024-05-09  Thu  Victory Day, \"the\" feast  holiday" "$hvcal" holidays ZZ 2024 "${db[@]}"
check "holidays list transfers" "2024-04-27  Sat  Worked for 10 May         working day by transfer" \
  "$hvcal" holidays ZZ 2024 "${db[@]}"
check "holidays of a period" "2024-05-01,Wed,holiday,0,0,Labour Day" \
  "$hvcal" holidays ZZ 2024-05-01 2024-05-05 --format csv "${db[@]}"
check "holidays json" '"name": "Rest for 27 April"' "$hvcal" holidays ZZ 2024 --format json "${db[@]}"
check "holidays json kind" '"kind": "transferred_work"' "$hvcal" holidays ZZ 2024 --format json "${db[@]}"
check "no holidays" "no holidays or transfers" "$hvcal" holidays ZZ 2024-06-01 2024-06-30 "${db[@]}"

# JSON answers of one kind carry the same fields.
for command in "is ZZ 2024-05-10" "days ZZ 2024-05-10 2024-05-10" "month ZZ 2024-05" "holidays ZZ 2024"; do
  out=$("$hvcal" $command --format json "${db[@]}" 2>&1)
  for field in date weekday kind working shortened hours_cut part_day name why; do
    [[ "$out" == *"\"$field\": "* ]] || { echo "FAIL $command --format json: no $field"; fail=1; }
  done
done
for command in "days ZZ 2024-05-10 2024-05-10" "month ZZ 2024-05"; do
  check "$command lists carry the key" '"country": "ZZ"' "$hvcal" $command --format json "${db[@]}"
done
for command in "next ZZ 2024-05-08" "prev ZZ 2024-05-08" "adjust ZZ 2024-05-09" "shift ZZ 2024-05-08 1 workdays"; do
  out=$("$hvcal" $command --format json "${db[@]}" 2>&1)
  for field in country from result weekday moved; do
    [[ "$out" == *"\"$field\": "* ]] || { echo "FAIL $command --format json: no $field"; fail=1; }
  done
done
check "next keeps its own field" '"next": "2024-05-13"' "$hvcal" next ZZ 2024-05-08 --format json "${db[@]}"

fails 2 "unknown country" "unknown key 'QQ': did you mean ZS (Sunland) or ZZ (Zedland)?" "$hvcal" count QQ 2024-05-01 2024-05-31 "${db[@]}"
fails 2 "bad month" "is not a month" "$hvcal" month ZZ 2024-13 "${db[@]}"
fails 2 "bad week" "--week" "$hvcal" days ZZ 2024-05-01 2024-05-02 --week 11111 "${db[@]}"
fails 2 "a week without working days" "has no working day" "$hvcal" days ZZ 2024-05-01 2024-05-02 --week 0000000 "${db[@]}"
fails 2 "period backwards" "lies before FROM" "$hvcal" days ZZ 2024-05-10 2024-05-01 "${db[@]}"
fails 3 "missing database" "holidays.hdb" "$hvcal" count ZZ 2024-05-01 2024-05-31 --db "$db_dir/none/"
fails 3 "missing database file" "no holiday database" "$hvcal" count ZZ 2024-05-01 2024-05-31 --db "$db_dir/none.hdb"
fails 3 "not a database" "not a database" "$hvcal" count ZZ 2024-05-01 2024-05-31 --db "$0"
fails 2 "calendar count without a country" "COUNTRY FROM TO" "$hvcal" count 2024-05-01 2024-05-31 "${db[@]}"
fails 2 "unknown option" "--bogus" "$hvcal" count ZZ 2024-05-01 2024-05-31 --bogus "${db[@]}"
fails 2 "unknown command" "'fortnight' is not a command of hvcal" "$hvcal" fortnight
fails 2 "holidays without a year" "holidays: give COUNTRY YEAR or COUNTRY FROM TO" "$hvcal" holidays ZZ "${db[@]}"
fails 2 "is without a date" "is: give COUNTRY and DATE" "$hvcal" is ZZ "${db[@]}"
exit $fail
