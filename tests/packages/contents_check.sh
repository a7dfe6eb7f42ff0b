#!/usr/bin/env bash
# The Debian packages hold everything a plain install of the build puts under /usr: a file
# whose install rule names no packaged component would otherwise be left out silently.
# Manual pages are compared by name, as the packages keep them compressed.
#   contents_check.sh BUILD_DIR DIST_DIR
set -euo pipefail
build=$1 dist=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR=$work/root cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/root" && find . ! -type d | sed 's|^\./|/|') | sort >"$work/installed"
for deb in "$dist"/*.deb; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|'
done | sed 's|\(/share/man/.*\)\.gz$|\1|' | sort -u >"$work/packaged"
missing=$(comm -23 "$work/installed" "$work/packaged")
if [ -n "$missing" ]; then
  echo "installed by cmake --install but in no package:"
  echo "$missing"
  exit 1
fi
echo "packages hold all $(wc -l <"$work/installed") installed files"
