#!/usr/bin/env bash
# The README's install, end to end, into a venv that sees Debian's packages, then used from
# elsewhere with HV_DB and HV_DB_DIR unset. MODE:
#   prefix   the build installed into a scratch prefix, the package built against it: it
#            links to the installed library and reads the database beside it;
#   tree     the package built from a copy of the source tree's build/, which is then
#            removed: the package carries the library and the database;
#   other    a Python that has no pybind11 (a venv that does not see Debian's packages, like
#            any python3 other than Debian's on PATH): refused with a message naming
#            /usr/bin/python3.
set -euo pipefail
mode=$1
build=$2
source_dir=$3
python=${4:-/usr/bin/python3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of what a source tree holds after scripts/build, in its layout: pip builds in
# the tree it is given, not in ours.
tree="$work/tree"
mkdir -p "$tree/build/lib" "$tree/build/share/hvcalendar" "$tree/data/holidays" "$tree/data/world"
cp -r "$source_dir/python" "$source_dir/include" "$tree/"
rm -rf "$tree/python/build" "$tree/python"/*.egg-info
install() {  # VENV_OPTIONS... -- PIP_ENV...: the venv and pip's output in $work/pip.log
  local options=() ; while [ "$1" != "--" ]; do options+=("$1"); shift; done; shift
  "$python" -m venv "${options[@]}" "$work/venv"
  env "$@" "$work/venv/bin/python" -m pip install -q --no-index --no-build-isolation \
    "$tree/python" >"$work/pip.log" 2>&1
}
answer() {  # The package answers from outside the tree, from the database it should find.
  (cd "$work" && env -u HV_DB -u HV_DB_DIR "$work/venv/bin/python" - "$@") <<'PY'
import sys
from pathlib import Path
import hvcalendar
library, database = (Path(p).resolve() for p in sys.argv[1:3])
assert Path(hvcalendar.__file__).resolve().is_relative_to(Path("venv").resolve()), hvcalendar.__file__
assert Path(hvcalendar._native.library_path()).resolve() == library, hvcalendar._native.library_path()
assert hvcalendar.default_database_path() == database, hvcalendar.default_database_path()
assert hvcalendar.Calendar("RU").count("2024-01-01", "2024-12-31") == 248
assert hvcalendar.__version__ == hvcalendar._native.version()
print("the installed package answers with", library, "from", database)
PY
}

case "$mode" in
  prefix)
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    install --system-site-packages -- HVCALENDAR_PREFIX="$work/prefix" || { cat "$work/pip.log"; exit 1; }
    answer "$(ls "$work"/prefix/lib*/libhvcalendar.so.*.*.* | head -1)" \
           "$work/prefix/share/hvcalendar/holidays.hdb"
    ;;
  tree)
    cp -P "$build"/lib/libhvcalendar.so* "$tree/build/lib/"
    cp "$build/share/hvcalendar/holidays.hdb" "$tree/build/share/hvcalendar/"
    for d in holidays world; do cp "$source_dir/data/$d/LICENSE" "$tree/data/$d/"; done
    install --system-site-packages -- || { cat "$work/pip.log"; exit 1; }
    rm -rf "$tree"
    site=$("$work/venv/bin/python" -c 'import sysconfig; print(sysconfig.get_paths()["purelib"])')
    answer "$site/hvcalendar/lib/libhvcalendar.so.3" "$site/hvcalendar/share/hvcalendar/holidays.hdb"
    test -s "$site/hvcalendar/share/hvcalendar/LICENSE.date-holidays-data"
    "$work/venv/bin/python" -m pip show hvcalendar | grep "^License: .*CC BY-SA 4.0" >/dev/null
    ;;
  other)
    if install -- ; then echo "a Python without pybind11 installed the package"; exit 1; fi
    grep -q "no pybind11" "$work/pip.log" && grep -q "/usr/bin/python3 -m pip install" "$work/pip.log" ||
      { cat "$work/pip.log"; exit 1; }
    echo "refused with the message naming /usr/bin/python3"
    ;;
  *) echo "usage: $0 prefix|tree|other BUILD SOURCE [PYTHON]" >&2; exit 2 ;;
esac
