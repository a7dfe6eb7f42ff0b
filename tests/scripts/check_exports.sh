#!/usr/bin/env bash
# The shared library exports the C interface and nothing of its C++ insides.
set -euo pipefail
lib=$1
headers=("$(dirname "$0")"/../../include/hvcalendar/hvcalendar.h
         "$(dirname "$0")"/../../include/hvcalendar/calendar.h)
exports=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRW]$/ {print $3}' | sort)
declared=$(cat "${headers[@]}" | grep -oE '^HV_API [^(]*[ *]([A-Za-z_][A-Za-z0-9_]*)\(' |
           sed -E 's/.*[ *]([A-Za-z_][A-Za-z0-9_]*)\($/\1/' | sort)
status=0
if grep -q '^_Z' <<<"$exports"; then
  echo "C++ symbols exported:"; grep '^_Z' <<<"$exports" | head; status=1
fi
extra=$(comm -23 <(echo "$exports") <(echo "$declared") | grep -vE '^(_init|_fini|_edata|_end|__bss_start)$' || true)
missing=$(comm -13 <(echo "$exports") <(echo "$declared") || true)
[ -z "$extra" ] || { echo "exported but not declared: $extra"; status=1; }
[ -z "$missing" ] || { echo "declared but not exported: $missing"; status=1; }
[ $status -eq 0 ] && echo "exports: $(wc -l <<<"$exports") symbols, all declared"
exit $status
