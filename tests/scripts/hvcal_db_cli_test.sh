#!/usr/bin/env bash
# hvcal db as a user runs it: passwords from each place (and never shown), check, imports
# that write a source a build accepts, and bad input that writes nothing.
set -uo pipefail
hvcal=$(realpath "$1")
fixtures=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset HV_DB_PASSWORD
fail=0
checks=0
ok() {  # description, command...: the command must succeed
  local what=$1; shift
  checks=$((checks + 1))
  "$@" >"$work/out" 2>&1 || { echo "FAIL $what:"; cat "$work/out"; fail=1; }
}
fails_with_status() {  # status, description, expected line, command...: that status and line
  local code=$1 what=$2 want=$3; shift 3
  checks=$((checks + 1))
  "$@" >/dev/null 2>"$work/err"
  local status=$?
  if [ "$status" -ne "$code" ] || ! grep -qxF -- "$want" "$work/err"; then
    echo "FAIL $what: status $status, wanted '$want', got:"; cat "$work/err"; fail=1
  fi
}
fails_with() { fails_with_status 3 "$@"; }  # bad data, a bad source or database
plain() { head -c 15 "$1" | grep -q "SQLite format 3"; }
good=("$fixtures/db/good" "$fixtures/db/good-world")
secret='n0t-in-any-output'

# Passwords: a file, the environment, the command line; none is ever printed.
printf '%s\n' "$secret" > pw.txt
ok "build with --password-file" "$hvcal" db build "${good[@]}" -o file.hdb --password-file pw.txt
grep -q "$secret" out && { echo "FAIL the password was printed"; fail=1; }
plain file.hdb && { echo "FAIL --password-file wrote a plain database"; fail=1; }
fails_with "check without the password" \
  "file.hdb: is not a database, or is encrypted and needs its password" "$hvcal" db check file.hdb
ok "check with --password" "$hvcal" db check file.hdb --password "$secret"
ok "check with HV_DB_PASSWORD" env HV_DB_PASSWORD="$secret" "$hvcal" db check file.hdb
ok "build with HV_DB_PASSWORD" env HV_DB_PASSWORD="$secret" "$hvcal" db build "${good[@]}" -o env.hdb
plain env.hdb && { echo "FAIL HV_DB_PASSWORD wrote a plain database"; fail=1; }
ok "check env.hdb" "$hvcal" db check env.hdb --password-file pw.txt
ok "build --no-password" env HV_DB_PASSWORD="$secret" "$hvcal" db build "${good[@]}" -o plain.hdb --no-password
plain plain.hdb || { echo "FAIL --no-password wrote an encrypted database"; fail=1; }
ok "a plain database checks whatever the password" "$hvcal" db check plain.hdb --password other
fails_with "wrong password" "file.hdb: is not a database, or the password is wrong" \
  "$hvcal" db check file.hdb --password wrong
"$hvcal" db build "${good[@]}" -o x.hdb --password "$secret" --no-password >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL --password with --no-password: not a usage error"; fail=1; }
"$hvcal" db build "${good[@]}" >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL db build without -o: not a usage error"; fail=1; }
"$hvcal" db check >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL db check without a file: not a usage error"; fail=1; }
[ -e x.hdb ] && { echo "FAIL a refused build wrote x.hdb"; fail=1; }

# The library opens what the tools encrypt, with the same password and only with it.
mkdir -p lib && cp file.hdb lib/holidays.hdb
ok "the library opens the encrypted file" env HV_DB_PASSWORD="$secret" "$hvcal" country RU --db lib/
grep -q "1111100" out || { echo "FAIL the library read no week from the encrypted file"; fail=1; }
env HV_DB_PASSWORD=wrong "$hvcal" country RU --db lib/ >/dev/null 2>&1 \
  && { echo "FAIL the library opened the encrypted file with a wrong password"; fail=1; }

# SQLCipher 4's format when asked for: the tools and the library read it with its password
# only; --cipher wants a password and a format it knows.
ok "build in SQLCipher 4's format" \
  "$hvcal" db build "${good[@]}" -o v4.hdb --password-file pw.txt --cipher sqlcipher4
plain v4.hdb && { echo "FAIL --cipher sqlcipher4 wrote a plain database"; fail=1; }
ok "check the SQLCipher 4 file" "$hvcal" db check v4.hdb --password-file pw.txt
fails_with "wrong password, SQLCipher 4" "v4.hdb: is not a database, or the password is wrong" \
  "$hvcal" db check v4.hdb --password wrong
mkdir -p lib4 && cp v4.hdb lib4/holidays.hdb
ok "the library opens the SQLCipher 4 file" env HV_DB_PASSWORD="$secret" "$hvcal" country RU --db lib4/
grep -q "1111100" out || { echo "FAIL the library read no week from the SQLCipher 4 file"; fail=1; }
env HV_DB_PASSWORD=wrong "$hvcal" country RU --db lib4/ >/dev/null 2>&1 \
  && { echo "FAIL the library opened the SQLCipher 4 file with a wrong password"; fail=1; }
for args in "--no-password --cipher sqlcipher4" "--password-file pw.txt --cipher sqlcipher5"; do
  # shellcheck disable=SC2086
  "$hvcal" db build "${good[@]}" -o refused.hdb $args >/dev/null 2>&1
  [ $? -eq 2 ] || { echo "FAIL db build $args: not a usage error"; fail=1; }
done
[ -e refused.hdb ] && { echo "FAIL a refused build wrote refused.hdb"; fail=1; }

# A database spoilt after it was built.
if command -v sqlite3 >/dev/null; then
  cp plain.hdb spoilt.hdb
  sqlite3 spoilt.hdb "INSERT INTO HD_Holidays VALUES ('bad', 31, 4, 'RU', 2024, 2024, '1')"
  fails_with "check a spoilt row" \
    "spoilt.hdb: table HD_Holidays row 6: day 31 of month 4 does not exist in 2024" \
    "$hvcal" db check spoilt.hdb
fi

# Imports write a source that builds and checks.
x="$fixtures/import"
ok "import xmlcalendar" "$hvcal" db import xmlcalendar "$x"/calendar-20*.xml -o src --name Russia
mkdir -p src/XX && echo "kept" > src/XX/note
ok "import ics next to it" "$hvcal" db import ics "$x/holidays.ics" --country DE --lang de -o src
[ "$(cat src/XX/note 2>/dev/null)" = kept ] || { echo "FAIL an import touched another directory"; fail=1; }
ok "re-import replaces its own directory" "$hvcal" db import xmlcalendar "$x"/calendar-2024-*.xml -o src
grep -q "2025" src/RU/holidays.csv && { echo "FAIL the old RU rows survived a re-import"; fail=1; }
ok "import an edition without country" "$hvcal" db import xmlcalendar "$x/edition-2024-by.xml" --country BY -o by-src
ok "build into a directory not made yet" "$hvcal" db build by-src -o new-dir/by.hdb
ok "build the imported source" "$hvcal" db build src -o imported.hdb
ok "check it" "$hvcal" db check imported.hdb
# ... and counts what its days say. RU, January to April 2024: 87 weekdays less the
# holidays of 1, 2 January and 23 February and the moved day off of 29 April, plus the
# working Saturday of 27 April. DE, October to December 2024: 66 weekdays less 3 October,
# the bridge day of 4 October and 25, 26 December.
mkdir -p imp && cp imported.hdb imp/holidays.hdb
counts() {  # what, expected "work off", hvcal count arguments...
  local what=$1 want=$2; shift 2
  local got
  got=$("$hvcal" count "$@" --week 1111100 --db "$PWD/imp/" --format json |
        grep -oE '"(working_days|days_off)": [0-9]+' | grep -oE '[0-9]+' | tr '\n' ' ')
  checks=$((checks + 1))
  [ "$got" = "$want " ] || { echo "FAIL $what: wanted '$want', got '$got'"; fail=1; }
}
counts "imported production calendar counts" "84 37" RU 2024-01-01 2024-04-30
counts "imported iCalendar feed counts" "62 30" DE 2024-10-01 2024-12-31

# Bad input: its line, and nothing written.
fails_with "malformed XML" \
  "$x/malformed.xml:8: Opening and ending tag mismatch: day line 7 and days" \
  "$hvcal" db import xmlcalendar "$x/calendar-2024-ru.xml" "$x/malformed.xml" -o bad1
fails_with "unknown t" "$x/unknown-t.xml:8: unknown t '4' (1 day off, 2 shortened, 3 working day)" \
  "$hvcal" db import xmlcalendar "$x/unknown-t.xml" -o bad2
fails_with "timed event" "$x/timed.ics:11: event 'Office party' has a time of day; only all-day events (DTSTART;VALUE=DATE) are holidays" \
  "$hvcal" db import ics "$x/timed.ics" --country DE -o bad3
fails_with_status 2 "bad country key" "hvcal: --country: 'de' is not a country key (upper-case letters, digits, -)" \
  "$hvcal" db import ics "$x/holidays.ics" --country de -o bad4
# Texts long enough to have overrun the stack of a pattern match (an argument can be at
# most 128 KB): a usage error for an
# argument, bad data in a source.
long_lang=$(printf 'a%.0s' $(seq 120000))
fails_with_status 2 "a 120 KB --lang" \
  "hvcal: --lang: '$(printf 'a%.0s' $(seq 48))...' (120000 bytes) is longer than 35 characters" \
  "$hvcal" db import ics "$x/holidays.ics" --country DE --lang "$long_lang" -o bad5
mkdir -p big/RU
printf 'key,parent,name,first_day,week\n%s,root,Big,mon,1111100\n' "${long_lang^^}" > big/RU/country.csv
fails_with "a 120 KB key" \
  "big/RU/country.csv:2: key '$(printf 'A%.0s' $(seq 48))...' (120000 bytes) is longer than 40 characters" \
  "$hvcal" db build big -o big.hdb
for d in bad1 bad2 bad3 bad4 bad5 big.hdb; do [ -e "$d" ] && { echo "FAIL $d was written"; fail=1; }; done

# A market that opens late: hvcal sessions marks the day, and one that opens late and
# closes early too.
mkdir -p late/XTST
printf 'key,parent,name,first_day,week\nXTST,market,Test exchange,mon,1111100\n' > late/XTST/country.csv
printf 'first,last,provisional_from\n2024,2025,\n' > late/XTST/coverage.csv
printf 'country,time_zone\nUS,America/New_York\n' > late/XTST/market.csv
printf 'from,to,weekdays,open,close,break_start,break_end,source\n,,12345,09:30,16:00,,,provisional\n' > late/XTST/sessions.csv
printf 'date,kind,time,name\n2024-01-02,late-open,11:00,after the holiday\n2024-01-03,late-open,10:00,\n2024-01-03,early-close,13:00,\n' \
  > late/XTST/session_days.csv
ok "a market with late opens builds" "$hvcal" db build late -o late.hdb
checks=$((checks + 1))
sessions=$("$hvcal" sessions XTST 2024-01-02 2024-01-03 --db late.hdb 2>&1)
grep -qxF "2024-01-02  Tue  11:00-16:00 -05:00  (16:00-21:00 UTC)  late open" <<<"$sessions" &&
  grep -qxF "2024-01-03  Wed  10:00-13:00 -05:00  (15:00-18:00 UTC)  early close, late open" <<<"$sessions" ||
  { echo "FAIL late opens in hvcal sessions:"; echo "$sessions"; fail=1; }
ok "db check of a market" "$hvcal" db check late.hdb

echo "$checks db commands checked"
exit $fail
