#!/usr/bin/env bash
# hvcal on the shipped database: the worked examples users check first.
set -uo pipefail
hvcal=$1
db=(--db "$2")   # the directory of the shipped holidays.hdb
. "$(dirname "$0")/cli_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check "Russia's 2024" "working days           248" "$hvcal" count RU 2024-01-01 2024-12-31 "${db[@]}"
check "labelled figures" "calendar days          366" "$hvcal" count RU 2024-01-01 2024-12-31 "${db[@]}"
# What the holiday figures count: 8 March 2025 is a Saturday, no working day lost.
check "holidays on days off" $'days off for holidays  0\nweeks                  4\nholidays in all        1' \
  "$hvcal" count RU 2025-03-01 2025-03-31 "${db[@]}"
check "two centuries do not wrap" "calendar days          73049" "$hvcal" count DE 2000-01-01 2199-12-31 "${db[@]}"
expect 0 "and say they reach outside the data" "warning: the holiday data of DE covers 2000 to 2040" \
  "$hvcal" count DE 2000-01-01 2199-12-31 "${db[@]}"
expect 0 "a year past the data warns" "warning: the period reaches outside the holiday data of DE" \
  "$hvcal" days DE 2041-01-01 2041-12-31 "${db[@]}"

# Back by working days lands on working days.
check "RU back over the New Year" "2024-12-28  Sat" "$hvcal" shift RU 2025-01-01 -1 workdays "${db[@]}"
check "US back over Thanksgiving" "2024-11-29  Fri" "$hvcal" shift US 2024-12-01 -1 workdays "${db[@]}"
check "RU prev" "2024-12-28  Sat" "$hvcal" prev RU 2025-01-01 "${db[@]}"
check "US prev" "2024-11-29  Fri" "$hvcal" prev US 2024-12-01 "${db[@]}"
check "US next, strictly after" "2025-01-02  Thu" "$hvcal" next US 2024-12-31 "${db[@]}"
check "US on or after" "2024-12-31  Tue" "$hvcal" adjust US 2024-12-31 --convention following "${db[@]}"
check "forward over the New Year" "2025-01-09  Thu" "$hvcal" shift RU 2024-12-28 1 workdays "${db[@]}"
check "DE-BY ten working days after Christmas Eve" "2026-01-13  Tue" "$hvcal" shift DE-BY 2025-12-24 10 workdays "${db[@]}"
check "modified following stays in the month" "2024-03-29  Fri" \
  "$hvcal" adjust RU 2024-03-31 --convention modified-following "${db[@]}"

# The norms of hours of Russia's production calendar.
check "norm at 40 h" "Year             366      248       118          5     1979" "$hvcal" norm RU 2024 "${db[@]}"
check "norm at 36 h" "1780.6" "$hvcal" norm RU 2024 --hours 36 "${db[@]}"
check "norm at 24 h" "1185.4" "$hvcal" norm RU 2024 --hours 24 "${db[@]}"
check "norm by quarter" "Q1                91       57        34          2      454" "$hvcal" norm RU 2024 "${db[@]}"
check "norm json" '"hours": 1979' "$hvcal" norm RU 2024 --format json "${db[@]}"
fails 2 "norm of no hours" "--hours" "$hvcal" norm RU 2024 --hours 0 "${db[@]}"

# Russia's paid non-working days: days off of their own kind, worked for the norm.
check "paid non-working days listed" "2020-04-01  Wed  day off    paid_non_working" \
  "$hvcal" days RU 2020-04-01 2020-04-30 "${db[@]}"
check "and counted off" "working days           219" "$hvcal" count RU 2020-01-01 2020-12-31 "${db[@]}"
check "the norm is the production calendar's" "Year             366      219       147          5     1979" \
  "$hvcal" norm RU 2020 --hours 40 "${db[@]}"
check "and says so" "count the 29 paid non-working days as worked" "$hvcal" norm RU 2020 "${db[@]}"
expect 1 "a paid non-working day is no working day" "(paid non-working day)" "$hvcal" is RU 2021-11-02 "${db[@]}"

# Years not yet decreed are answered with a warning, and JSON says so; decreed ones are not.
provisional="warning: the holiday data of RU is provisional from 2027"
check "a provisional year warns" "$provisional" "$hvcal" count RU 2027-01-01 2027-12-31 "${db[@]}"
check "and its JSON says so" '"provisional": true' \
  "$hvcal" count RU 2027-01-01 2027-12-31 --format json "${db[@]}"
check "so does the norm" "$provisional" "$hvcal" norm RU 2027 "${db[@]}"
check "and its JSON" '"provisional": true' "$hvcal" norm RU 2027 --format json "${db[@]}"
check "a day of such a year" '"provisional": true' "$hvcal" is RU 2027-03-09 --format json "${db[@]}"
check "days of such a year" '"provisional": true' "$hvcal" days RU 2027-03-01 2027-03-09 --format json "${db[@]}"
for args in "count RU 2026-01-01 2026-12-31" "norm RU 2026" "days RU 2026-03-01 2026-03-09"; do
  # shellcheck disable=SC2086
  out=$("$hvcal" $args --format json "${db[@]}" 2>&1)
  [[ "$out" == *'"provisional": false'* && "$out" != *warning* ]] ||
    { echo "FAIL a decreed year is no provisional one ($args): ${out:0:400}"; fail=1; }
done

# Keys: any case, a country's name, a hint for a misspelling.
expect 1 "lower-case key" "2024-10-03  Thu  day off (holiday)" "$hvcal" is de 2024-10-03 "${db[@]}"
expect 1 "a country's name" "2024-10-03  Thu  day off (holiday)" "$hvcal" is Germany 2024-10-03 "${db[@]}"
fails 2 "a misspelt name" "did you mean DE (Germany)" "$hvcal" is Germny 2024-10-03 "${db[@]}"
expect 1 "a region's name" "2024-01-06  Sat  day off (holiday)  Epiphany" "$hvcal" is bayern 2024-01-06 "${db[@]}"
fails 2 "a name two keys share" "GE (Georgia) and US-GA (Georgia)" "$hvcal" is georgia 2024-10-03 "${db[@]}"
expect 0 "a shortened day" "working day (transfer, shortened by 1 h)" "$hvcal" is RU 2024-11-02 "${db[@]}"
# A region's names in English and its own language, and the days off its sub-regions keep.
expect 1 "a region's English name" "2025-01-06  Mon  day off (holiday)" "$hvcal" is Bavaria 2025-01-06 "${db[@]}"
expect 1 "a canton's German name" "2025-12-31  Wed  day off (holiday)" "$hvcal" is Genf 2025-12-31 "${db[@]}"
expect 0 "a sub-region's own day off" "a day off in DE-BY-KATH (Predominantly catholic communities): Assumption" \
  "$hvcal" is DE-BY 2025-08-15 "${db[@]}"
check "holidays of a region name its sub-regions' days" \
  "2025-08-15  Fri  Assumption               DE-BY-KATH (Predominantly catholic communities)" \
  "$hvcal" holidays DE-BY 2025 "${db[@]}"
# The weeks of the past: the Emirates rested on Friday and Saturday until 2021.
expect 1 "a Friday off under the old week" "2021-01-08  Fri  day off (week)" "$hvcal" is AE 2021-01-08 "${db[@]}"
expect 0 "a Friday worked under today's" "2022-01-07  Fri  working day (week)" "$hvcal" is AE 2022-01-07 "${db[@]}"
# hvcal country shows them with their dates; a key whose week never changed shows one.
check "the weeks of a key" "1111001 2006-09-01 to 2021-12-31 (off: Friday–Saturday)" "$hvcal" country AE "${db[@]}"
check "and today's" "1111100 from 2022-01-01 (off: Saturday–Sunday)" "$hvcal" country AE "${db[@]}"
"$hvcal" country AE --format json "${db[@]}" | python3 -c '
import json, sys
weeks = [(w["from"], w["to"], w["week"], w["days_off"]) for w in json.load(sys.stdin)["weeks"]]
assert weeks == [(None, "1971-12-01", "1111100", "Saturday\u2013Sunday"),
                 ("1971-12-02", "2006-08-31", "1110011", "Thursday\u2013Friday"),
                 ("2006-09-01", "2021-12-31", "1111001", "Friday\u2013Saturday"),
                 ("2022-01-01", None, "1111100", "Saturday\u2013Sunday")], weeks' ||
  { echo "FAIL country AE --format json: its weeks"; fail=1; }
"$hvcal" country DE --format json "${db[@]}" | python3 -c '
import json, sys
assert json.load(sys.stdin)["weeks"] == [{"from": None, "to": None, "week": "1111100", "days_off": "Saturday\u2013Sunday"}]' ||
  { echo "FAIL country DE --format json: one week"; fail=1; }
"$hvcal" country DE "${db[@]}" | grep -q "^Weeks" && { echo "FAIL country DE lists weeks by date"; fail=1; }
# A joint calendar's: a day works by the week where both members' weeks work it.
check "a joint calendar's weeks" "1111000 2006-09-01 to 2021-12-31 (off: Friday–Sunday)" \
  "$hvcal" country DE+AE "${db[@]}"
# Every python-holidays country is a key: Qatar's National Day.
expect 1 "a country date-holidays lacks" "2024-12-18  Wed  day off (holiday)  Qatar National Day" \
  "$hvcal" is QA 2024-12-18 "${db[@]}"
# Names: the base language of one asked with a region, the country's own for one it lacks.
check "the base language" "2025-01-01  Wed  Jour de l'an" "$hvcal" holidays FR 2025-01-01 2025-01-01 --lang fr-FR "${db[@]}"
check "the country's own language" "2025-01-01  Wed  Nowy Rok" "$hvcal" holidays PL 2025-01-01 2025-01-01 --lang xx "${db[@]}"

check "holidays: date, weekday, name, kind" "2024-05-09  Thu  Victory Day" "$hvcal" holidays RU 2024 "${db[@]}"
check "holidays in the country's language" "Перенос выходного дня с 7 января" \
  "$hvcal" holidays RU 2024-12-31 2024-12-31 --lang xx "${db[@]}"
check "holidays of a period" "2024-11-28,Thu,holiday,0,0,Thanksgiving Day" \
  "$hvcal" holidays US 2024-11-01 2024-11-30 --format csv "${db[@]}"

check "year grids" "         January 2024                     February 2024                     March 2024" \
  "$hvcal" year RU 2024 "${db[@]}"
check "a shortened working Saturday" $'\n 44                  1   2#  3.' "$hvcal" month RU 2024-11 "${db[@]}"
# Names in Japanese take two columns a character: the kinds still line up.
widths=$("$hvcal" holidays JP 2024 --lang ja "${db[@]}" | sed 's/[a-z][a-z ,]*$//' |
         while IFS= read -r line; do printf '%s' "$line" | LC_ALL=C.UTF-8 wc -L; done | sort -u)
[ "$(wc -l <<<"$widths")" -eq 1 ] || { echo "FAIL JP holidays in Japanese: the kinds start at columns $(echo $widths)"; fail=1; }
check "year total" "248 working days, 118 days off" "$hvcal" year RU 2024 "${db[@]}"
check "year as a page" "written" sh -c "\"$hvcal\" year RU 2024 --format html -o $work/ru.html ${db[*]} && echo written"
for hours in 1979 1780.6 1185.4; do  # the year's column, last in the rows of 40, 36 and 24 hours
  grep -q "<td class=\"sum year\">$hours</td></tr>" "$work/ru.html" || { echo "FAIL the page lacks the year's $hours h"; fail=1; }
done
fails 3 "a page that cannot be written" "cannot be written" "$hvcal" year RU 2024 --format html -o "$work/none/ru.html" "${db[@]}"
[ -z "$(ls -A "$work" | grep -v '^ru.html$')" ] || { echo "FAIL left behind: $(ls -A "$work")"; fail=1; }

# The catalog's columns stand apart, however long the keys.
for parent in "" US; do
  "$hvcal" countries $parent "${db[@]}" | tail -n +2 | grep -vE '^[A-Z0-9-]+  +[0-9]+  [^ ]' \
    && { echo "FAIL countries $parent: columns run together"; fail=1; }
done
check "country" "Years of data      2002 to 2040" "$hvcal" country RU "${db[@]}"
check "country json" '"first_day_of_week": "Sunday"' "$hvcal" country US --format json "${db[@]}"
check "langs" "pt-PT" "$hvcal" langs "${db[@]}"
# Markets: their list, a week of sessions, open or closed at an instant.
check "markets" "XNYS  US       America/New_York" "$hvcal" markets "${db[@]}"
listed=$("$hvcal" markets "${db[@]}" | grep -cE '^[A-Z0-9]{4}  ')
[ "$listed" -ge 55 ] || { echo "FAIL markets: $listed listed, not 55 or more"; fail=1; }
check "London's half day on Christmas Eve" "2024-12-24  Tue  08:00-12:30 +00:00  (08:00-12:30 UTC)  early close" \
  "$hvcal" sessions XLON 2024-12-24 "${db[@]}"
expect 1 "Tel Aviv's last Sunday without trading" "closed: no trading that day; opens 2026-01-05T09:59+02:00" \
  "$hvcal" open XTAE 2026-01-04T12:00+02:00 "${db[@]}"
check "NYSE closes at 13:00 on 3 July" "2024-07-03  Wed  09:30-13:00 -04:00  (13:30-17:00 UTC)  early close" \
  "$hvcal" sessions XNYS 2024-07-01 2024-07-05 "${db[@]}"
check "and is closed on the 4th" "2024-07-04  Thu  closed  Independence Day" \
  "$hvcal" sessions XNYS 2024-07-01 2024-07-05 "${db[@]}"
check "Tokyo in UTC" "2024-11-05  Tue  00:00-02:30 03:30-06:30 UTC" "$hvcal" sessions XJPX 2024-11-05 --tz UTC "${db[@]}"
check "Hong Kong's hours in New York's zone" "2025-01-02  Thu  2025-01-01 20:30-2025-01-01 23:00 00:00-03:00 -05:00" \
  "$hvcal" sessions XHKG 2025-01-02 --tz XNYS "${db[@]}"
check "B3 closes at 17:55 while New York keeps winter time" "2024-11-04  Mon  10:00-17:55 -03:00  (13:00-20:55 UTC)" \
  "$hvcal" sessions BVMF 2024-11-01 2024-11-04 "${db[@]}"
check "the BMV opens an hour early while New York keeps summer time" "2025-03-10  Mon  07:30-14:00 -06:00  (13:30-20:00 UTC)" \
  "$hvcal" sessions XMEX 2025-03-07 2025-03-10 "${db[@]}"
expect 1 "Hong Kong at lunch" "closed: in the break; opens 2025-01-02T13:00+08:00" \
  "$hvcal" open XHKG 2025-01-02T12:30+08:00 "${db[@]}"
check "open in the afternoon" "XHKG at 2025-01-02T13:30+08:00: open; closes 2025-01-02T16:00+08:00" \
  "$hvcal" open XHKG 2025-01-02T05:30Z "${db[@]}"
expect 1 "closed after the close" "closed: after the close" "$hvcal" open XNYS 2024-07-05T18:00-04:00 "${db[@]}"
expect 1 "closed on a holiday" "closed: no trading that day (Independence Day)" "$hvcal" open XNYS 2024-07-04T12:00 "${db[@]}"
check "open json" '"state": "open"' "$hvcal" open XNYS 2024-07-05T12:00-04:00 --format json "${db[@]}"
fails 2 "an instant that is none" "is no time of day" "$hvcal" open XNYS 2024-07-05T25:00Z "${db[@]}"
fails 2 "sessions of a country" "is no market" "$hvcal" sessions US 2024-07-01 "${db[@]}"
check "a joint calendar of markets" "working days           247" "$hvcal" count XNYS+XETR 2024-01-01 2024-12-31 "${db[@]}"
exit $fail
