#!/usr/bin/env bash
# hvcal as a user runs it: results, JSON, and one clear line for bad input.
set -uo pipefail
hvcal=$1
. "$(dirname "$0")/cli_checks.sh"
check "30E/360 count" "InPerDays       61" "$hvcal" count --mode 30360e 2021-01-31 2021-03-31
check "exclude first" "InPerDays       60" "$hvcal" count --mode 30360e --exclude-first 2021-01-31 2021-03-31
check "json keys" '"InPerDays": 17' "$hvcal" count --mode 30360 2021-03-15 2021-03-31 --format json
check "bad date" "is no day of the calendar" "$hvcal" count --mode 30360 2021-02-30 2021-03-31
check "bad mode" "is not calendar, 30360 or 30360e" "$hvcal" count --mode 365 2021-01-01 2021-03-31
"$hvcal" count --mode 30360 2021-02-30 2021-03-31 >/dev/null 2>&1 && { echo "FAIL bad date exit status"; fail=1; }
lines=$("$hvcal" count --mode 30360 nonsense 2021-03-31 2>&1 | wc -l)
[ "$lines" -eq 1 ] || { echo "FAIL error is not one line"; fail=1; }
exit $fail
