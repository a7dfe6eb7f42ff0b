"""Builds hvcalendar._native against libhvcalendar, linked with an rpath to it.

The library is looked for in $HVCALENDAR_PREFIX (an install prefix: include/ and lib/),
else in the source tree's build/ (scripts/build), else by pkg-config (cmake --install).
"""

import os
import subprocess
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup

HERE = Path(__file__).resolve().parent
LIBRARY = "libhvcalendar.so"


def from_prefix(prefix):
    prefix = Path(prefix)
    for libdir in sorted(prefix.glob("lib*")) + sorted(prefix.glob("lib/*-linux-gnu")):
        if (libdir / LIBRARY).exists():
            return prefix / "include", libdir
    raise SystemExit(f"hvcalendar: no {LIBRARY} under {prefix}/lib*")


def from_pkg_config():
    try:
        run = lambda *a: subprocess.run(["pkg-config", *a, "hvcalendar"], check=True,
                                        capture_output=True, text=True).stdout.strip()
        return Path(run("--variable=includedir")), Path(run("--variable=libdir"))
    except (OSError, subprocess.CalledProcessError):
        return None


def find_library():
    if os.environ.get("HVCALENDAR_PREFIX"):
        return from_prefix(os.environ["HVCALENDAR_PREFIX"])
    source_build = HERE.parent / "build" / "lib"
    if (source_build / LIBRARY).exists():
        return HERE.parent / "include", source_build
    found = from_pkg_config()
    if found:
        return found
    raise SystemExit("hvcalendar: libhvcalendar not found; build it (scripts/build), install "
                     "it (cmake --install), or set HVCALENDAR_PREFIX")


include_dir, lib_dir = find_library()
print(f"hvcalendar: building against {lib_dir / LIBRARY}")
native = Pybind11Extension(
    "hvcalendar._native",
    sorted(str(p.relative_to(HERE)) for p in (HERE / "native").glob("*.cpp")),
    include_dirs=[str(include_dir)],
    library_dirs=[str(lib_dir)],
    libraries=["hvcalendar"],
    runtime_library_dirs=[str(lib_dir)],
    cxx_std=20,
)
# Up to 4 compilers at once ($HVCALENDAR_BUILD_JOBS changes it).
ParallelCompile("HVCALENDAR_BUILD_JOBS", default=4).install()
setup(ext_modules=[native])
