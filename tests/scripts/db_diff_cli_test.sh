#!/usr/bin/env bash
# hvcal db diff between the shipped database and the same data rebuilt with one day
# added, then with a name changed too: exactly those are reported, as a table and as
# JSON; the same database against itself reports nothing. Exit statuses like diff's.
set -uo pipefail
hvcal=$(realpath "$1")
shipped=$(realpath "$2")
shift 2
sources=("$@")  # the shipped data's source directories; one of them holds RU
. "$(dirname "$0")/cli_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# status, description, expected standard output (exactly), command...
output_is() {
  local code=$1 what=$2 want=$3; shift 3
  "$@" >"$work/out" 2>"$work/err"
  local status=$?
  if [ "$status" -ne "$code" ] || [ "$(cat "$work/out")" != "$want" ]; then
    echo "FAIL $what: status $status (wanted $code), output:"; cat "$work/out" "$work/err"
    fail=1
  fi
}

# The same data with one more holiday in Russia.
changed=()
for dir in "${sources[@]}"; do
  if [ -d "$dir/RU" ]; then
    cp -r "$dir" "$work/changed-source"
    changed+=("$work/changed-source")
  else
    changed+=("$dir")
  fi
done
ru=$work/changed-source/RU
printf 'RU-H-test,10,3,2026,2026,1,test-day\n' >>"$ru/holidays.csv"
printf 'test-day,en,Test Day\n' >>"$ru/names.csv"
"$hvcal" db build "${changed[@]}" -o "$work/day.hdb" --no-password >/dev/null ||
  { echo "FAIL the changed source does not build"; exit 1; }

output_is 0 "the shipped database against itself" "" "$hvcal" db diff "$shipped" "$shipped"
output_is 1 "one day added" "RU  Russia
  2026-03-10 Tue  working -> holiday  \"Test Day\"" "$hvcal" db diff "$shipped" "$work/day.hdb"

# A holiday renamed in English: every year's day, or those of the years asked.
sed -i 's/^victory-day,en,Victory Day$/victory-day,en,Victory Day (9 May)/' "$ru/names.csv"
"$hvcal" db build "${changed[@]}" -o "$work/name.hdb" --no-password >/dev/null ||
  { echo "FAIL the renamed source does not build"; exit 1; }
output_is 1 "a day and a name in 2026" "RU  Russia
  2026-03-10 Tue  working -> holiday  \"Test Day\"
  2026-05-09 Sat  holiday  \"Victory Day (9 May)\"
      en: \"Victory Day\" -> \"Victory Day (9 May)\"" \
  "$hvcal" db diff "$shipped" "$work/name.hdb" --from 2026 --to 2026
expect 1 "the rename in every covered year" "  2040-05-09 Wed  holiday  \"Victory Day (9 May)\"" \
  "$hvcal" db diff "$shipped" "$work/name.hdb" --key ru
output_is 1 "only the languages asked" "RU  Russia
  2026-03-10 Tue  working -> holiday  \"Test Day\"" \
  "$hvcal" db diff "$shipped" "$work/name.hdb" --from 2026 --to 2026 --lang ru --key RU

# JSON: both sides of the day, kinds by their canonical names.
"$hvcal" db diff "$shipped" "$work/name.hdb" --from 2026 --to 2026 --format json >"$work/diff.json"
/usr/bin/python3 - "$work/diff.json" <<'PY' || fail=1
import json, sys
diff = json.load(open(sys.argv[1]))
(ru,) = diff["keys"]
assert (ru["key"], ru["change"], ru["fields"]) == ("RU", "changed", []), ru
days = {d["date"]: d for d in ru["days"]}
assert sorted(days) == ["2026-03-10", "2026-05-09"], sorted(days)
added = days["2026-03-10"]
assert (added["old"]["kind"], added["old"]["working"]) == ("working", True), added
assert (added["new"]["kind"], added["new"]["working"], added["new"]["name"]) == ("holiday", False, "Test Day"), added
assert added["names"] == {"en": {"old": None, "new": "Test Day"}}, added
renamed = days["2026-05-09"]
assert renamed["old"]["kind"] == renamed["new"]["kind"] == "holiday", renamed
assert renamed["names"] == {"en": {"old": "Victory Day", "new": "Victory Day (9 May)"}}, renamed
PY
output_is 0 "JSON of no differences" '{
  "old": "'"$shipped"'",
  "new": "'"$shipped"'",
  "keys": []
}' "$hvcal" db diff "$shipped" "$shipped" --format json --key RU --key de

expect 3 "a database that is missing" "missing.hdb: cannot be opened" \
  "$hvcal" db diff "$shipped" "$work/missing.hdb"
expect 2 "a key of neither database" "--key: 'QQ' is a key of neither database" \
  "$hvcal" db diff "$shipped" "$shipped" --key QQ
expect 2 "years the wrong way round" "--to 2025 is before --from 2026" \
  "$hvcal" db diff "$shipped" "$shipped" --from 2026 --to 2025
exit $fail
