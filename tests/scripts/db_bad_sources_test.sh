#!/usr/bin/env bash
# Every bad source of the table gives exactly its one "file:line: problem" line, exit
# status 3, and no database: neither a new file nor a change to an existing one.
set -uo pipefail
# Bytes as they are: a fixture holds text that is not UTF-8 on purpose.
export LC_ALL=C
hvcal=$(realpath "$1")
table=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
cases=0

run_case() {  # title, expected line; the source stands in $work/case/src
  local title=$1 want=$2 dir=$work/case
  [ -e "$dir/src/RU/country.csv" ] || {
    mkdir -p "$dir/src/RU"
    printf 'key,parent,name,first_day,week\nRU,root,Russia,mon,1111100\n' > "$dir/src/RU/country.csv"
  }
  mkdir -p "$dir/out"
  echo "old database" > "$dir/out/kept.hdb"
  local err status
  err=$(cd "$dir" && "$hvcal" db build src -o out/new.hdb 2>&1 >/dev/null)
  status=$?
  local problems
  problems=$(grep -v '^hvcal: ' <<<"$err")
  if [ "$status" -ne 3 ] || [ "$problems" != "$want" ]; then
    echo "FAIL $title: status $status, wanted '$want', got:"; echo "$err"; fail=1
  fi
  [ -e "$dir/out/new.hdb" ] && { echo "FAIL $title: a database was written"; fail=1; }
  (cd "$dir" && "$hvcal" db build src -o out/kept.hdb >/dev/null 2>&1)
  [ "$(cat "$dir/out/kept.hdb")" = "old database" ] || { echo "FAIL $title: the old file changed"; fail=1; }
  leftovers=$(ls -A "$dir/out" | grep -v '^kept.hdb$')
  [ -z "$leftovers" ] || { echo "FAIL $title: left behind: $leftovers"; fail=1; }
  cases=$((cases + 1))
}

title="" want="" file=""
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    "#"*) ;;
    "== "*)
      [ -n "$title" ] && run_case "$title" "$want"
      title=${line#== } want="" file=""
      rm -rf "$work/case"; mkdir -p "$work/case/src" ;;
    "-- "*)
      file="$work/case/src/${line#-- }"
      mkdir -p "$(dirname "$file")"; : > "$file" ;;
    ">> "*) want=${line#>> } ;;
    *) [ -n "$file" ] && printf '%s\n' "$line" >> "$file" ;;
  esac
done < "$table"
[ -n "$title" ] && run_case "$title" "$want"

echo "$cases bad sources checked"
[ "$cases" -gt 0 ] || fail=1
exit $fail
