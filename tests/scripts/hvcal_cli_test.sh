#!/usr/bin/env bash
# hvcal as a user runs it without a database: 30/360 counts, --version, --help, and one
# clear line with exit status 2 for bad input.
set -uo pipefail
hvcal=$1
. "$(dirname "$0")/cli_checks.sh"
check "30E/360 count leaves the first day out" "days        60" "$hvcal" count --mode 30360e 2024-01-31 2024-03-31
check "30E/360 --exclude-first is the default" "days        60" "$hvcal" count --mode 30360e --exclude-first 2021-01-31 2021-03-31
check "30E/360 --include-first" "days        61" "$hvcal" count --mode 30360e --include-first 2021-01-31 2021-03-31
check "30/360 json" '"days": 16' "$hvcal" count --mode 30360 2021-03-15 2021-03-31 --format json
check "30/360 convention named" '"convention": "30/360"' "$hvcal" count --mode 30360 2021-03-15 2021-03-31 --format json
check "version" "hvcal 3." "$hvcal" --version
check "help lists the commands" "holidays" "$hvcal" --help
fails 2 "bad date" "is no day of the calendar" "$hvcal" count --mode 30360 2021-02-30 2021-03-31
fails 2 "not a date" "is not a date" "$hvcal" count --mode 30360 nonsense 2021-03-31
fails 2 "bad mode" "is not calendar, 30360 or 30360e" "$hvcal" count --mode 365 2021-01-01 2021-03-31
fails 2 "bad colour" "--color: 'sometimes' is not auto, always or never" "$hvcal" --color sometimes count --mode 30360 2021-03-15 2021-03-31

# What a user meets first: the commands, a slip corrected, a bad value named with the choices.
expect 2 "no command lists the commands" "List the holidays and transfers" "$hvcal"
expect 2 "no command, only an option" "  count" "$hvcal" --color never
expect 2 "db without its command lists them" "  build" "$hvcal" db
fails 2 "a misspelt command" "'cout' is not a command of hvcal; did you mean count?" "$hvcal" cout
fails 2 "a misspelt db command" "did you mean build?" "$hvcal" db bild
fails 2 "an unknown command" "'fortnight' is not a command of hvcal (hvcal --help lists them)" "$hvcal" fortnight
fails 2 "a misspelt option" "unknown option --formt; did you mean --format? (hvcal count --help tells more)" \
  "$hvcal" count --mode 30360 2021-03-15 2021-03-31 --formt json
fails 2 "a bad format" "--format: 'yaml' is not table, json or csv" \
  "$hvcal" count --mode 30360 2021-03-15 2021-03-31 --format yaml
fails 2 "a format the year has not" "--format: 'json' is not table or html" "$hvcal" year RU 2024 --format json
fails 2 "a bad number of hours" "--hours: '0' is not a number of hours from 0.1 to 168" "$hvcal" norm RU 2024 --hours 0
fails 2 "an option without its value" "--week needs a value" "$hvcal" days RU 2024-01-01 2024-01-02 --week

# The help names values in words, without the parser's own notation.
for command in count days is holidays month year norm next prev adjust shift period countries country langs; do
  help=$("$hvcal" "$command" --help 2>&1)
  for internal in REQUIRED "TEXT ..." FLOAT "OR {" "in [" "=calendar" "=40" "=following"; do
    [[ "$help" == *"$internal"* ]] && { echo "FAIL $command --help shows '$internal'"; fail=1; }
  done
done
check "the help of norm" "--hours HOURS" "$hvcal" norm --help
check "the help of count" "--format table|json|csv" "$hvcal" count --help
check "the help of year" "--orientation portrait|landscape" "$hvcal" year --help
exit $fail
