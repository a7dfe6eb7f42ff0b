#!/usr/bin/env bash
# Installs the build into a scratch prefix, then builds and runs a tiny host against it
# with find_package(hvcalendar) and with pkg-config, as a user would: no LD_LIBRARY_PATH
# (the package's and the pkg-config file's rpath find the library), no database path (the
# library finds the one installed beside it, which both name too).
set -euo pipefail
build=$1
host_src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$host_src" -B "$work/host" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/host" >/dev/null
"$work/host/host" | tee "$work/out"
grep -q "^30E/360 days: 60" "$work/out"
grep -q "^hv 30E/360 days: 60" "$work/out"  # calendar.hpp
grep -qx "database: $work/prefix/share/hvcalendar/holidays.hdb" "$work/out"
grep -q "^RU 2024 working days: 248" "$work/out"
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
pkg-config --exists hvcalendar
[ "$(pkg-config --variable=holidaysdb hvcalendar)" -ef "$work/prefix/share/hvcalendar/holidays.hdb" ] ||
  { echo "pkg-config names another database: $(pkg-config --variable=holidaysdb hvcalendar)"; exit 1; }
g++ -std=c++20 "$host_src/host.cpp" -o "$work/pc_host" $(pkg-config --cflags --libs hvcalendar)
(cd / && "$work/pc_host") | grep -q "^RU 2024 working days: 248"
# hvcal's man page and completions are installed beside it.
for f in share/man/man1/hvcal.1 share/bash-completion/completions/hvcal \
         share/zsh/vendor-completions/_hvcal share/fish/vendor_completions.d/hvcal.fish; do
  [ -s "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
echo "installed tree serves a host"
