"""The library carries an SQLite of its own with every symbol hidden: Python's sqlite3 module
and the library work side by side in one process, whichever of them is loaded first."""

import os
import subprocess
import sys

import pytest

SIDE_BY_SIDE = r"""
import sqlite3
import sys

first, plain, encrypted = sys.argv[1:]


def python_sqlite():
    # Python's own SQLite reads the plain file and knows no encryption.
    holidays = sqlite3.connect(plain).execute("SELECT count(*) FROM HD_Holidays").fetchone()[0]
    try:
        sqlite3.connect(encrypted).execute("SELECT count(*) FROM sqlite_master").fetchone()
    except sqlite3.DatabaseError:
        return holidays
    raise SystemExit("Python's sqlite3 read the encrypted file")


before = python_sqlite() if first == "sqlite3" else None
import hvcalendar

counts = {
    hvcalendar.Calendar("RU", hvcalendar.Database(path, password=password)).count(
        "2024-01-01", "2024-12-31"
    )
    for path, password in ((plain, None), (encrypted, "old-engine pw"))
}
after = python_sqlite()
assert before in (None, after), (before, after)
print(after, len(counts))
"""


@pytest.mark.parametrize("first", ["sqlite3", "hvcalendar"])
def test_python_sqlite_and_the_library_in_one_process(first):
    files = os.environ.get("HV_OLD_FILES")
    assert files, "HV_OLD_FILES names the directory of the old databases (CTest sets it)"
    run = subprocess.run(
        [sys.executable, "-c", SIDE_BY_SIDE, first, os.path.join(files, "sqlite3.15-plain.hdb"),
         os.path.join(files, "sqlcipher3-encrypted.hdb")],
        capture_output=True, text=True, env=os.environ, check=False,
    )
    assert run.returncode == 0, run.stderr
    # The 4 holiday rows through Python's SQLite; one count of 2024 from both files.
    assert run.stdout.split() == ["4", "1"], run.stdout
