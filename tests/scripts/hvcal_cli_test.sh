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
fails 2 "no command" "subcommand is required" "$hvcal"
fails 2 "bad colour" "--color" "$hvcal" --color sometimes count --mode 30360 2021-03-15 2021-03-31
exit $fail
