#!/usr/bin/env bash
# The README's install, end to end: the build installed into a scratch prefix, the package
# installed by pip (no index) into a venv that sees Debian's packages, then used from
# elsewhere with the database found beside the installed library.
set -euo pipefail
build=$1
python_src=$2
python=${3:-/usr/bin/python3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cp -r "$python_src" "$work/src"  # pip builds in the tree it is given: not in ours
rm -rf "$work/src/build" "$work/src"/*.egg-info
"$python" -m venv --system-site-packages "$work/venv"
HVCALENDAR_PREFIX="$work/prefix" "$work/venv/bin/python" -m pip install -q --no-index \
  --no-build-isolation "$work/src" >"$work/pip.log" 2>&1 || { cat "$work/pip.log"; exit 1; }
cd "$work"
env -u HV_DB -u HV_DB_DIR "$work/venv/bin/python" - "$work/prefix" <<'PY'
import sys
from pathlib import Path
import hvcalendar
prefix = Path(sys.argv[1]).resolve()
assert Path(hvcalendar.__file__).resolve().is_relative_to(prefix.parent / "venv"), hvcalendar.__file__
assert hvcalendar.default_database_path() == prefix / "share/hvcalendar/holidays.hdb"
assert hvcalendar.Calendar("RU").count("2024-01-01", "2024-12-31") == 248
print("pip-installed package answers from", hvcalendar.default_database_path())
PY
