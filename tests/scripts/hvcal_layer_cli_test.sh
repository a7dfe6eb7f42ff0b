#!/usr/bin/env bash
# A company's layer over a shipped key, as hvcal builds and opens it: two days off of its
# own over DE-BY, and still two after the base database is built anew with a change.
#   hvcal_layer_cli_test.sh HVCAL SHIPPED_DIR DATA_SOURCE_DIR...
set -uo pipefail
hvcal=$1 shipped=$2
shift 2
. "$(dirname "$0")/cli_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/DE-BY-ACME"
cat >"$work/src/DE-BY-ACME/country.csv" <<'CSV'
key,parent,name,first_day,week
DE-BY-ACME,root,Acme Bayern GmbH,mon,1111100
CSV
printf 'base\nDE-BY\n' >"$work/src/DE-BY-ACME/layer.csv"
cat >"$work/src/DE-BY-ACME/exceptions.csv" <<'CSV'
id,date,kind,name
ACME-2024-12-24,2024-12-24,off,closed
ACME-2024-12-31,2024-12-31,off,closed
CSV
cat >"$work/src/DE-BY-ACME/names.csv" <<'CSV'
name,lang,text
closed,en,Closed for the holidays
CSV
check "the layer builds" "" "$hvcal" db build "$work/src" -o "$work/acme.hdb"

working() {  # KEY DB... -> the working days of 2024
  local key=$1; shift
  local args=()
  for d in "$@"; do args+=(--db "$d"); done
  "$hvcal" count "$key" 2024-01-01 2024-12-31 "${args[@]}" --format csv | tail -1 | cut -d, -f5
}
base=$(working DE-BY "$shipped")
layered=$(working DE-BY-ACME "$shipped" "$work/acme.hdb")
[ "$layered" -eq $((base - 2)) ] ||
  { echo "FAIL the layer over DE-BY: $layered working days, the base $base"; fail=1; }
check "the layer's days are named by it" "2024-12-24  Tue  day off    transferred_off   Closed for the holidays" \
  "$hvcal" days DE-BY-ACME 2024-12-23 2024-12-26 --db "$shipped" --db "$work/acme.hdb"
check "the base's by the base" "2024-12-25  Wed  day off    holiday           Christmas Day" \
  "$hvcal" days DE-BY-ACME 2024-12-23 2024-12-26 --db "$shipped" --db "$work/acme.hdb"
fails 2 "a base missing from the list is named" "is over the key DE-BY, which no database before it" \
  "$hvcal" count DE-BY-ACME 2024-01-01 2024-12-31 --db "$work/acme.hdb"

# The base built anew from its sources, with a day off more: the layer still lies over it.
mkdir -p "$work/base"
for src in "$@"; do
  for key in DE DE-BY; do [ -d "$src/$key" ] && cp -r "$src/$key" "$work/base/"; done
done
x=$work/base/DE-BY/exceptions.csv
[ -f "$x" ] || echo "id,date,kind,name" >"$x"
printf 'DE-BY-X-2024-08-08,2024-08-08,off,\n' >>"$x"
check "the base builds anew" "" "$hvcal" db build "$work/base" -o "$work/base.hdb"
base=$(working DE-BY "$work/base.hdb")
layered=$(working DE-BY-ACME "$work/base.hdb" "$work/acme.hdb")
[ "$layered" -eq $((base - 2)) ] ||
  { echo "FAIL the layer over the rebuilt DE-BY: $layered working days, the base $base"; fail=1; }
exit $fail
