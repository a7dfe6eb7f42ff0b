"""The package's build backend: setuptools' own, once this Python is seen to have what the
build needs. No package index is reachable to fetch setuptools or pybind11, so a Python
without them (one of pyenv's, conda's, or a venv that does not see Debian's packages) is
told to use Debian's, rather than failing on an import deep inside the build."""

import importlib.util
import sys

NEEDED = {"setuptools": "python3-setuptools", "pybind11": "python3-pybind11 pybind11-dev"}
missing = [name for name in NEEDED if importlib.util.find_spec(name) is None]
if missing:
    in_venv = sys.prefix != sys.base_prefix
    sys.exit(
        f"hvcalendar: this Python ({sys.executable}) has no {' and no '.join(missing)}, which the "
        f"build needs, and no package index is reachable to fetch {'it' if len(missing) == 1 else 'them'}. "
        "Build with Debian's "
        f"Python, /usr/bin/python3 (apt-get install python3-dev python3-pip "
        f"{' '.join(NEEDED[name] for name in missing)}):\n"
        "    /usr/bin/python3 -m pip install --no-index --no-build-isolation "
        "--break-system-packages ./python\n"
        "or into a venv that sees Debian's packages:\n"
        "    /usr/bin/python3 -m venv --system-site-packages VENV && "
        "VENV/bin/python -m pip install --no-index --no-build-isolation ./python"
        + ("\n(this venv does not see them: make it again with --system-site-packages)"
           if in_venv and sys.base_prefix == "/usr" else ""))

from setuptools.build_meta import *  # noqa: E402,F401,F403  (the hooks pip calls)
