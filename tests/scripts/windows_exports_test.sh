#!/usr/bin/env bash
# The Windows DLL exports exactly the names the Linux library exports, undecorated.
# Usage: windows_exports_test.sh HVCALENDAR.DLL LIBHVCALENDAR.SO OBJDUMP
set -euo pipefail
dll=$1 so=$2 objdump=$3
# objdump -p lists the export table's names under "[Ordinal/Name Pointer] Table".
windows=$("$objdump" -p "$dll" |
          awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
               on && NF == 0 {on = 0}
               on {print $NF}' | sort)
linux=$(nm -D --defined-only "$so" | awk '$2 ~ /^[TDBRW]$/ {print $3}' |
        grep -vE '^(_init|_fini|_edata|_end|__bss_start)$' | sort)
if [ -z "$windows" ]; then echo "no export table found in $dll"; exit 1; fi
if [ "$windows" != "$linux" ]; then
  echo "the DLL's exports differ from the Linux library's (< Windows only, > Linux only):"
  diff <(echo "$windows") <(echo "$linux") | grep '^[<>]'
  exit 1
fi
if grep -q '@' <<<"$windows"; then echo "decorated names exported:"; grep '@' <<<"$windows"; exit 1; fi
echo "DLL exports: $(wc -l <<<"$windows") names, the Linux library's"
