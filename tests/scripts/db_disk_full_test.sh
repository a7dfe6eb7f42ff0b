#!/usr/bin/env bash
# db build and db import on a disk that fills up (a 1 MB tmpfs, mounted in a mount
# namespace of this test's own): each fails with one clear line and exit status 3, leaves
# no partial file or temporary, and leaves what was there before untouched.
# Skipped (status 77) where the namespace or the mount is refused.
set -uo pipefail
hvcal=$(realpath "$1")
fixtures=$(realpath "$2")
shift 2
sources=("$@")  # enough holiday data to fill more than 1 MB

if [ -z "${HV_DISK_FULL_WORK:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/disk"
  if ! unshare -m --propagation private true 2>/dev/null; then
    echo "SKIPPED: unshare -m is refused here (no CAP_SYS_ADMIN)"
    exit 77
  fi
  HV_DISK_FULL_WORK=$work unshare -m --propagation private "$0" "$hvcal" "$fixtures" "${sources[@]}"
  exit $?
fi

work=$HV_DISK_FULL_WORK
disk=$work/disk
if ! mount -t tmpfs -o size=1m tmpfs "$disk" 2>"$work/mount.err"; then
  echo "SKIPPED: a tmpfs cannot be mounted here: $(cat "$work/mount.err")"
  exit 77
fi
cd "$disk" || exit 1
fail=0
# status, description, expected line of standard error, command...
expect_failure() {
  local code=$1 what=$2 want=$3; shift 3
  "$@" >/dev/null 2>"$work/err"
  local status=$?
  if [ "$status" -ne "$code" ] || [ "$(cat "$work/err")" != "$want" ]; then
    echo "FAIL $what: status $status, wanted '$want', got:"; cat "$work/err"; fail=1
  fi
}
# description, directory, the names it must hold (sorted, hidden ones included)
holds() {
  local what=$1 dir=$2 want=$3 got
  got=$(cd "$dir" && ls -A | sort | tr '\n' ' ')
  [ "$got" = "$want" ] || { echo "FAIL $what: the directory holds '$got', wanted '$want'"; fail=1; }
}

# A build over an existing database, plain and encrypted, and one with no file before.
"$hvcal" db build "$fixtures/db/good" "$fixtures/db/good-world" -o holidays.hdb --no-password \
  >/dev/null || { echo "FAIL the small database does not fit"; exit 1; }
cp holidays.hdb "$work/before.hdb"
for password in --no-password "--password secret"; do
  # shellcheck disable=SC2086  # the option and its value are two words
  expect_failure 3 "build $password on a full disk" \
    "hvcal: holidays.hdb: cannot be written: database or disk is full" \
    "$hvcal" db build "${sources[@]}" -o holidays.hdb $password
  cmp -s holidays.hdb "$work/before.hdb" || { echo "FAIL build $password changed holidays.hdb"; fail=1; }
  holds "build $password" . "holidays.hdb "
done
expect_failure 3 "a new database on a full disk" \
  "hvcal: new.hdb: cannot be written: database or disk is full" \
  "$hvcal" db build "${sources[@]}" -o new.hdb --no-password
holds "a new database" . "holidays.hdb "

# An import over an existing source, with the disk filled to the last byte.
"$hvcal" db import ics "$fixtures/import/holidays.ics" --country DE --lang de -o src >/dev/null \
  || { echo "FAIL the small source does not fit"; exit 1; }
cp -a src "$work/src-before"
cat /dev/zero >filler 2>/dev/null
expect_failure 3 "import on a full disk" \
  "hvcal: src/DE/country.csv: cannot be written: No space left on device" \
  "$hvcal" db import ics "$fixtures/import/holidays.ics" --country DE --lang de -o src
diff -r src "$work/src-before" >/dev/null || { echo "FAIL the import changed src"; fail=1; }
holds "import" src "DE "

exit $fail
