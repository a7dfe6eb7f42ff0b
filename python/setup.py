"""Builds hvcalendar._native against libhvcalendar.

The library is looked for in $HVCALENDAR_PREFIX (an install prefix: include/ and lib/),
else in the source tree's build/ (scripts/build), else by pkg-config (cmake --install).
An installed library stays where it is: the module is linked to it, and the database is
read from beside it (share/hvcalendar/holidays.hdb). A build tree may move or go, so from
build/ the package carries a copy of the library and of the database in the same layout
(hvcalendar/lib/, hvcalendar/share/hvcalendar/), linked as $ORIGIN/lib.
"""

import os
import re
import shutil
import subprocess
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup

HERE = Path(__file__).resolve().parent
LIBRARY = "libhvcalendar.so"
DATABASE = Path("share/hvcalendar/holidays.hdb")
# The holiday data's licences, carried beside a carried database.
DATA_LICENCES = {"holidays": "LICENSE.python-holidays-data", "world": "LICENSE.date-holidays-data"}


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
    """(include dir, lib dir, whether the package carries the library)."""
    if os.environ.get("HVCALENDAR_PREFIX"):
        return (*from_prefix(os.environ["HVCALENDAR_PREFIX"]), False)
    source_build = HERE.parent / "build" / "lib"
    if (source_build / LIBRARY).exists():
        return HERE.parent / "include", source_build, True
    found = from_pkg_config()
    if found:
        return (*found, False)
    raise SystemExit("hvcalendar: libhvcalendar not found; build it (scripts/build), install "
                     "it (cmake --install), or set HVCALENDAR_PREFIX")


def library_version(library):
    """The project's version, which the library's file carries: libhvcalendar.so.3.1.0."""
    found = re.fullmatch(r"libhvcalendar\.so\.(\d+\.\d+\.\d+)", library.resolve().name)
    if not found:
        raise SystemExit(f"hvcalendar: no version in the name of {library.resolve()}")
    return found.group(1)


def soname(library):
    """The name the module is linked to (libhvcalendar.so.3): the library's SONAME."""
    dynamic = subprocess.run(["objdump", "-p", str(library)], check=True, capture_output=True,
                             text=True).stdout
    found = re.search(r"^\s*SONAME\s+(\S+)", dynamic, re.M)
    return found.group(1) if found else library.name


class BuildCarryingTheLibrary(build_ext):
    """Puts the library (by its SONAME) and the database into the package beside the module."""

    def run(self):
        super().run()
        package = Path(self.get_ext_fullpath("hvcalendar._native")).parent
        library = lib_dir / LIBRARY
        (package / "lib").mkdir(exist_ok=True)
        shutil.copyfile(library.resolve(), package / "lib" / soname(library))
        database = lib_dir.parent / DATABASE
        if database.is_file():
            (package / DATABASE.parent).mkdir(parents=True, exist_ok=True)
            shutil.copyfile(database, package / DATABASE)
            for source, name in DATA_LICENCES.items():
                licence = HERE.parent / "data" / source / "LICENSE"
                if licence.is_file():
                    shutil.copyfile(licence, package / DATABASE.parent / name)
        print(f"hvcalendar: the package carries {library.resolve()}"
              + (f" and {database}" if database.is_file() else " (and no database: none is built)"))


include_dir, lib_dir, carried = find_library()
print(f"hvcalendar: building against {lib_dir / LIBRARY}")
native = Pybind11Extension(
    "hvcalendar._native",
    sorted(str(p.relative_to(HERE)) for p in (HERE / "native").glob("*.cpp")),
    include_dirs=[str(include_dir)],
    library_dirs=[str(lib_dir)],
    libraries=["hvcalendar"],
    runtime_library_dirs=["$ORIGIN/lib" if carried else str(lib_dir)],
    # pip builds in this tree and keeps python/build/: a new header or library rebuilds.
    depends=sorted(str(p) for p in [*(HERE / "native").glob("*.h"),
                                    *(include_dir / "hvcalendar").glob("*.h*"),
                                    (lib_dir / LIBRARY).resolve()]),
    cxx_std=20,
)
# Up to 4 compilers at once ($HVCALENDAR_BUILD_JOBS changes it).
ParallelCompile("HVCALENDAR_BUILD_JOBS", default=4).install()
setup(version=library_version(lib_dir / LIBRARY), ext_modules=[native],
      cmdclass={"build_ext": BuildCarryingTheLibrary} if carried else {})
