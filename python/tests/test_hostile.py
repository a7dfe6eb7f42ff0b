"""What a hostile or careless caller does: wrong types, strided and huge arrays, a database
file deleted or replaced while open, many calendars, many threads."""

import shutil
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import hvcalendar
from hvcalendar import Calendar, busday_count, busday_offset, is_busday

START = np.datetime64("2020-01-01")  # the fixture covers 2020 to 2026


@pytest.mark.parametrize("args, kwargs", [
    ((42,), {}),
    (("ZZ", 42), {}),
    (("ZZ",), {"week": 1111100}),
    (("\udcff",), {}),            # no UTF-8 at all
    (("x" * 10_000_000,), {}),    # the message quotes its start only
])
def test_calendars_of_wrong_things(fixture_db, args, kwargs):
    if len(args) == 1:
        args = (args[0], fixture_db)
    with pytest.raises((TypeError, ValueError, KeyError)) as e:
        Calendar(*args, **kwargs)
    assert len(str(e.value)) < 1000


def test_strided_arrays_answer_as_contiguous_ones(zz):
    days = START + np.arange(400)
    strided = days[::3]
    assert not strided.flags.c_contiguous
    ends = (START + 30 + np.arange(400))[::3]
    np.testing.assert_array_equal(busday_count(strided, ends, calendar=zz),
                                  busday_count(strided.copy(), ends.copy(), calendar=zz))
    np.testing.assert_array_equal(is_busday(strided[::-1], calendar=zz),
                                  is_busday(strided[::-1].copy(), calendar=zz))
    offsets = (np.arange(400) % 150)[::3]
    np.testing.assert_array_equal(busday_offset(strided, offsets, roll="following", calendar=zz),
                                  busday_offset(strided.copy(), offsets.copy(), roll="following",
                                                calendar=zz))


def test_ten_million_days_at_once(zz):
    days = START + (np.arange(10_000_000) % 2000)
    counts = busday_count(days, days + 7, calendar=zz)
    assert counts.shape == days.shape
    np.testing.assert_array_equal(counts[:2000], counts[2000:4000])


@pytest.mark.parametrize("harm", ["deleted", "replaced by junk", "replaced by another"])
def test_database_file_harmed_while_open(fixture_db, tmp_path, harm):
    source = fixture_db.path
    path = tmp_path / "holidays.hdb"
    shutil.copy(source, path)
    db = hvcalendar.Database(path)
    cal = Calendar("ZZ", db)
    before = cal.count("2024-01-01", "2024-12-31")
    path.unlink()
    if harm == "replaced by junk":
        path.write_bytes(b"\x5a" * 65536)
    elif harm == "replaced by another":
        shutil.copy(source, path)
    # The open calendar keeps what it compiled; a new one answers alike or fails clearly.
    assert cal.count("2024-01-01", "2024-12-31") == before
    try:
        again = Calendar("ZZ", db)
    except hvcalendar.Error:
        return
    assert again.count("2024-01-01", "2024-12-31") == before


def test_ten_thousand_calendars(fixture_db):
    calendars = [Calendar("ZZ", fixture_db) for _ in range(10_000)]
    assert {c.count("2024-01-01", "2024-12-31") for c in calendars[::997]} == {
        calendars[0].count("2024-01-01", "2024-12-31")}


def test_sixteen_threads_answer_as_one(zz, ru):
    days = START + np.arange(2000)
    want = {id(c): busday_count(days, days + 45, calendar=c) for c in (zz, ru)}

    def work(i):
        c = (zz, ru)[i % 2]
        for _ in range(20):
            if not np.array_equal(busday_count(days, days + 45, calendar=c), want[id(c)]):
                return False
        return True

    with ThreadPoolExecutor(16) as pool:
        assert all(pool.map(work, range(64)))
