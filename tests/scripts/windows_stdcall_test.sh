#!/usr/bin/env bash
# The 32-bit DLL's calling conventions, from its symbol table: each export of hvcalendar.h
# (the compatibility interface) is __stdcall (_Name@N), each of calendar.h (hv_*) __cdecl
# (_name). Its export table's names are checked by windows_exports_test.sh.
# Usage: windows_stdcall_test.sh HVCALENDAR.DLL INCLUDE_DIR NM
set -euo pipefail
dll=$1 include=$2 nm=$3
declared() {
  grep -oE '^HV_API [^(]*[ *]([A-Za-z_][A-Za-z0-9_]*)\(' "$1" |
    sed -E 's/.*[ *]([A-Za-z_][A-Za-z0-9_]*)\($/\1/' | sort -u
}
symbols=$("$nm" "$dll" | awk '$2 == "T" {print $3}')
status=0
for name in $(declared "$include/hvcalendar/hvcalendar.h"); do
  grep -qE "^_${name}@[0-9]+$" <<<"$symbols" || { echo "not __stdcall: $name"; status=1; }
done
for name in $(declared "$include/hvcalendar/calendar.h"); do
  grep -qx "_${name}" <<<"$symbols" || { echo "not __cdecl: $name"; status=1; }
done
[ $status -eq 0 ] && echo "calling conventions: hvcalendar.h's __stdcall, calendar.h's __cdecl"
exit $status
