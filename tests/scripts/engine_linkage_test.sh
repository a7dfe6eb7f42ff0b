#!/usr/bin/env bash
# The store engine is compiled in: no built program or library needs SQLCipher's or SQLite's
# shared library, and no shared object exports or imports an sqlite3 symbol, so a host that
# loads an SQLite of its own (Python's sqlite3, PostgreSQL's libraries) never meets ours.
set -uo pipefail
build=$1
fail=0
seen_library=0
elf() { [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ]; }
while IFS= read -r -d '' f; do
  elf "$f" || continue
  name=${f#"$build"/}
  needs=$(ldd "$f" 2>/dev/null | grep -E 'libsqlcipher|libsqlite3' || true)
  [ -z "$needs" ] || { echo "FAIL $name needs: $needs"; fail=1; }
  case $f in
    *.so|*.so.*)
      [[ $f == */libhvcalendar.so* ]] && seen_library=1
      exported=$(nm -D --defined-only "$f" | awk '{print $NF}' | grep -E '^sqlite3' | head -5)
      [ -z "$exported" ] || { echo "FAIL $name exports: $exported"; fail=1; }
      imported=$(nm -D --undefined-only "$f" | awk '{print $NF}' | grep -E '^sqlite3' | head -5)
      [ -z "$imported" ] || { echo "FAIL $name imports: $imported"; fail=1; }
      ;;
  esac
done < <(find "$build/bin" "$build/lib" "$build/python" "$build/postgres" -maxdepth 2 -type f \
           -print0 2>/dev/null)
[ $seen_library -eq 1 ] || { echo "FAIL no libhvcalendar.so under $build/lib"; fail=1; }
exit $fail
