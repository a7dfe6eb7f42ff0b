#!/usr/bin/env bash
# Installs the build into a scratch prefix, then builds and runs a tiny host against it
# with find_package(hvcalendar) and with pkg-config.
set -euo pipefail
build=$1
host_src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$host_src" -B "$work/host" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/host" >/dev/null
LD_LIBRARY_PATH="$work/prefix/lib" "$work/host/host" | tee "$work/out"
grep -q "^30E/360 days: 60" "$work/out"
grep -q "^hv 30E/360 days: 60" "$work/out"  # calendar.hpp
PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --exists hvcalendar
g++ -std=c++20 "$host_src/host.cpp" -o "$work/pc_host" \
  $(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --cflags --libs hvcalendar)
LD_LIBRARY_PATH="$work/prefix/lib" "$work/pc_host" | grep -q "30E/360 days: 60"
# hvcal's man page and bash completion are installed beside it.
[ -s "$work/prefix/share/man/man1/hvcal.1" ] || { echo "no man page installed"; exit 1; }
[ -s "$work/prefix/share/bash-completion/completions/hvcal" ] || { echo "no completion installed"; exit 1; }
echo "installed tree serves a host"
