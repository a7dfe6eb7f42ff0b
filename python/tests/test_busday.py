"""is_busday, busday_count and busday_offset: against the scalar methods on random arrays,
against numpy itself where numpy can say the same (a calendar without transfers), and
numpy's shapes and dtypes."""

import datetime as dt

import numpy as np
import pandas as pd
import pytest

import hvcalendar
from hvcalendar import busday_count, busday_offset, is_busday

N = 1500
ROLLS = {"forward": "following", "following": "following", "backward": "preceding",
         "preceding": "preceding", "modifiedfollowing": "modified-following",
         "modifiedpreceding": "modified-preceding", "nearest": "nearest"}


def random_days(rng, n, first="2021-01-01", last="2026-06-30"):
    lo, hi = np.datetime64(first, "D").astype(np.int64), np.datetime64(last, "D").astype(np.int64)
    return rng.integers(lo, hi, n).astype("M8[D]")


@pytest.fixture(params=["RU", "ZZ"])
def cal(request, ru, zz):
    return ru if request.param == "RU" else zz


def numpy_count_by_scalars(cal, begin, end):
    # numpy counts [begin, end), negative when end < begin.
    if end >= begin:
        return cal.count(begin, end - np.timedelta64(1, "D"))
    return -cal.count(end, begin - np.timedelta64(1, "D"))


def test_count_matches_the_scalar_count(cal):
    rng = np.random.default_rng(7)
    begin = random_days(rng, N, last="2025-06-30")
    end = begin + rng.integers(-60, 400, N).astype("m8[D]")
    end[:5] = begin[:5]  # empty periods
    got = busday_count(begin, end, calendar=cal)
    assert got.dtype == np.int64 and got.shape == (N,)
    assert got.tolist() == [numpy_count_by_scalars(cal, b, e) for b, e in zip(begin, end)]


def test_is_busday_matches_the_scalar_test(cal):
    rng = np.random.default_rng(13)
    days = random_days(rng, N).reshape(30, -1)
    days[3, 4] = np.datetime64("NaT")
    got = is_busday(days, calendar=cal)
    assert got.dtype == np.bool_ and got.shape == days.shape
    expected = [[False if np.isnat(d) else cal.is_working_day(d) for d in row] for row in days]
    assert got.tolist() == expected


@pytest.mark.parametrize("roll", sorted(ROLLS))
def test_offset_matches_adjust_then_add(cal, roll):
    rng = np.random.default_rng(11)
    dates = random_days(rng, N, last="2025-12-31")
    offsets = rng.integers(-40, 41, N)
    got = busday_offset(dates, offsets, roll=roll, calendar=cal)
    assert got.dtype == np.dtype("M8[D]")
    expected = [cal.add(cal.adjust(d, ROLLS[roll]), int(n)) for d, n in zip(dates, offsets)]
    assert got.astype(object).tolist() == expected


def test_raise_accepts_working_days_only(ru):
    rng = np.random.default_rng(3)
    working = busday_offset(random_days(rng, N), 0, roll="forward", calendar=ru)
    got = busday_offset(working, 20, calendar=ru)
    assert got.astype(object).tolist() == [ru.add(d, 20) for d in working]


def test_without_transfers_numpy_gives_the_same_answers():
    by = hvcalendar.Calendar("DE-BY")
    holidays = np.array(sorted(by.holidays(range(2020, 2028))), dtype="M8[D]")
    rng = np.random.default_rng(5)
    begin = random_days(rng, N)
    end = begin + rng.integers(-100, 500, N).astype("m8[D]")
    assert (busday_count(begin, end, calendar=by) ==
            np.busday_count(begin, end, holidays=holidays)).all()
    assert (is_busday(begin, calendar=by) == np.is_busday(begin, holidays=holidays)).all()
    offsets = rng.integers(-30, 31, N)
    for roll in ("forward", "backward", "modifiedfollowing", "modifiedpreceding"):
        assert (busday_offset(begin, offsets, roll=roll, calendar=by) ==
                np.busday_offset(begin, offsets, roll=roll, holidays=holidays)).all()


def test_shapes_scalars_lists_and_keys(ru):
    grid = np.array([["2024-01-09", "2024-05-01"], ["2024-05-06", "2024-12-28"]], dtype="M8[D]")
    counts = busday_count(grid, np.datetime64("2025-01-01"), calendar="ru")
    assert counts.shape == (2, 2)
    assert counts[1, 1] == 1  # the working Saturday 28 December; 30 and 31 December are off
    one = busday_count("2024-01-01", "2025-01-01", calendar=ru)
    assert type(one) is np.int64 and one == 248
    assert busday_count([dt.date(2024, 5, 6)], [dt.date(2024, 5, 13)], calendar=ru).tolist() == [3]
    moved = busday_offset(dt.date(2024, 5, 11), [0, 1, -1], roll="forward", calendar=ru)
    assert moved.tolist() == [dt.date(2024, 5, 13), dt.date(2024, 5, 14), dt.date(2024, 5, 8)]
    assert type(busday_offset("2024-05-13", 1, calendar=ru)) is np.datetime64
    assert busday_count(np.array([], "M8[D]"), np.array([], "M8[D]"), calendar=ru).shape == (0,)
    assert busday_count([], [], calendar=ru).shape == is_busday([], calendar=ru).shape == (0,)
    assert type(is_busday("2024-12-28", calendar=ru)) is np.bool_
    assert is_busday(["2024-12-28", dt.date(2024, 12, 30)], calendar="Russia").tolist() == [True, False]
    assert is_busday(pd.Series(pd.to_datetime(["2024-05-09", "2024-05-13"])), calendar=ru).tolist() == [False, True]
    months = np.array(["2024-05"], dtype="M8[M]")  # casts to days safely, as numpy allows
    assert busday_count(months, "2024-06-01", calendar=ru).tolist() == [ru.count("2024-05-01", "2024-05-31")]


def test_a_batch_beyond_the_data_warns_once(zz):
    dates = np.array(["2026-12-30", "2027-06-01"], dtype="M8[D]")
    with pytest.warns(hvcalendar.OutsideDataWarning) as caught:
        busday_offset(dates, 1, roll="forward", calendar=zz)
    assert len(caught) == 1


def test_every_layout_of_an_array_gives_the_same_answers(ru):
    # Read in place, copied or broadcast; more values than one run of the library (2048)
    # and enough to be asked without the GIL.
    rng = np.random.default_rng(17)
    begin = random_days(rng, 5000, last="2025-06-30")
    end = begin + rng.integers(-60, 400, 5000).astype("m8[D]")
    expected = np.array([numpy_count_by_scalars(ru, b, e) for b, e in zip(begin, end)])
    layouts = [
        (begin, end, expected),
        (begin[::2], end[::2], expected[::2]),  # strided views
        (begin.astype(">M8[D]"), end.astype(">M8[D]"), expected),  # the other byte order
        (begin.astype("M8[s]"), end, expected),  # another unit
        (begin[:6].reshape(2, 3), end[:3], [[numpy_count_by_scalars(ru, b, e) for b, e in
                                             zip(row, end[:3])] for row in begin[:6].reshape(2, 3)]),
        (begin[:3].reshape(3, 1), end[:2], [[numpy_count_by_scalars(ru, b, e) for e in end[:2]]
                                            for b in begin[:3]]),
        (begin[4999], end, [numpy_count_by_scalars(ru, begin[4999], e) for e in end]),
    ]
    for b, e, want in layouts:
        assert busday_count(b, e, calendar=ru).tolist() == np.asarray(want).tolist()
    moved = busday_offset(begin[::2], np.arange(2500) % 7, roll="forward", calendar=ru)
    assert moved.astype(object).tolist() == [ru.add(ru.adjust(d), int(n)) for d, n in
                                             zip(begin[::2], np.arange(2500) % 7)]
    assert is_busday(begin[::-1], calendar=ru).tolist() == [ru.is_working_day(d) for d in begin[::-1]]


def test_a_bad_value_late_in_a_large_array_is_named(ru):
    days = np.full(5000, np.datetime64("2024-05-06"))
    days[4321] = np.datetime64("NaT")
    with pytest.raises(ValueError, match="NaT .* in enddates at index 4321"):
        busday_count(days[:1], days, calendar=ru)
    with pytest.raises(ValueError, match="NaT .* in dates at index 4321"):
        busday_offset(days, 1, calendar=ru)
    days[4321] = np.datetime64("10000-01-01")
    with pytest.raises(ValueError, match="outside 0100-01-01 .. 9999-12-31 in dates at index 4321: 10000-01-01"):
        is_busday(days, calendar=ru)
    days[4321] = np.datetime64("2024-05-11")  # a Saturday
    with pytest.raises(ValueError, match="not a working day in dates at index 4321: 2024-05-11"):
        busday_offset(days, 1, calendar=ru)
