#!/usr/bin/env bash
# The examples in the public headers compile as a user copies them, and the C and C++ ones
# of the hv_* interface run against the database the build made, printing what their
# comments say. An example is a run of comment lines indented by three spaces ("//   " in
# the C++ headers, "**   " in the C one), blank comment lines within it included; each runs
# in a scope of its own inside main(), its #include lines above it.
set -uo pipefail
include_dir=$1  # the source tree's include/
lib_dir=$2      # the directory of the built libhvcalendar.so
cc=$3
cxx=$4
work=$(mktemp -d)
trap "rm -rf $work" EXIT
fail=0

# program HEADER MARKER LANGUAGE: the examples of HEADER as one program.
program() {
  local header=$1 marker=$2 language=$3
  awk -v marker="$marker" -v blank="${marker%% *}" -v language="$language" -v header="$(basename "$header")" '
    function flush() { if (n) { blocks = blocks "  {\n" block "  }\n"; block = ""; n = 0 } }
    index($0, marker) == 1 && substr($0, length(marker) + 1, 1) != " " {
      line = substr($0, length(marker) + 1)
      if (line ~ /^#include/) { includes = includes line "\n"; next }
      block = block "    " line "\n"; n++; next
    }
    index($0, marker) == 1 && n { block = block "    " substr($0, length(marker) + 1) "\n"; next }
    $0 == blank && n { block = block "\n"; next }
    { flush() }
    END {
      flush()
      if (language == "c") print "#include <stdio.h>\n#include <string.h>\n#include <uchar.h>"
      else print "#include <chrono>\n#include <cstdio>\n#include <iostream>"
      printf "#include <hvcalendar/%s>\n%s\nint main(void) {\n%s  return 0;\n}\n", header, includes, blocks
    }' "$header"
}

# build HEADER MARKER LANGUAGE NAME: compiles the examples into $work/NAME.
build() {
  local header=$1 marker=$2 language=$3 name=$4 compiler flags
  if [ "$language" = c ]; then compiler=$cc; flags=(-std=c11 -x c); else compiler=$cxx; flags=(-std=c++20 -x c++); fi
  program "$header" "$marker" "$language" >"$work/$name.src"
  grep -q '{' "$work/$name.src" || { echo "FAIL $name: no examples found in $header"; fail=1; return 1; }
  if ! "$compiler" "${flags[@]}" -Wall -I"$include_dir" "$work/$name.src" -o "$work/$name" \
       -L"$lib_dir" -lhvcalendar -Wl,-rpath,"$lib_dir" 2>"$work/$name.log"; then
    echo "FAIL the examples of $(basename "$header") do not compile:"
    cat -n "$work/$name.src"; cat "$work/$name.log"; fail=1; return 1
  fi
}

# expect NAME TEXT...: the program runs and prints each TEXT.
expect() {
  local name=$1; shift
  local out
  out=$("$work/$name" 2>&1) || { echo "FAIL $name exits with $?: $out"; fail=1; return; }
  for want in "$@"; do
    [[ "$out" == *"$want"* ]] || { echo "FAIL $name: no '$want' in: $out"; fail=1; }
  done
}

build "$include_dir/hvcalendar/calendar.h" '**   ' c calendar_h &&
  expect calendar_h "working days in 2024: 248" "DE-BY" "modified_following" "9 UTF-16 units" \
    "1111001 until 2021-12-31" "1111100 until 9999-12-31"
build "$include_dir/hvcalendar/calendar.hpp" '//   ' c++ calendar_hpp &&
  expect calendar_hpp "2025-01-01 " "2025-05-09 "
build "$include_dir/hvcalendar/hvcalendar.hpp" '//   ' c++ hvcalendar_hpp
[ $fail -eq 0 ] && echo "the headers' examples compile and run"
exit $fail
