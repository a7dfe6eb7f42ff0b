"""Dates in every form Python holds them: numpy datetime64 of every unit, pandas'
DatetimeIndex and Series, lists and tuples; and what is refused, with a message naming
the value and its place."""

import datetime as dt
from fractions import Fraction

import numpy as np
import pandas as pd
import pytest

import hvcalendar
from hvcalendar import _native, busday_count, busday_offset

EPOCH = dt.date(1970, 1, 1)
SECONDS = {"h": 3600, "m": 60, "s": 1, "ms": Fraction(1, 10**3), "us": Fraction(1, 10**6),
           "ns": Fraction(1, 10**9), "ps": Fraction(1, 10**12), "fs": Fraction(1, 10**15),
           "as": Fraction(1, 10**18)}
INT64_MAX = 2**63 - 1


def reference_day(value, code, multiple):
    """The day a datetime64 value falls on and whether it is at midnight, by Python's own
    date arithmetic; None outside 0100-01-01 .. 9999-12-31."""
    n = value * multiple
    if code in ("Y", "M"):
        year, month = divmod(n * 12 if code == "Y" else n, 12)
        return (dt.date(1970 + year, month + 1, 1), True) if 100 <= 1970 + year <= 9999 else None
    if code in ("W", "D"):
        days, midnight = n * (7 if code == "W" else 1), True
    else:
        seconds = n * SECONDS[code]
        days, midnight = seconds // 86400, seconds % 86400 == 0
    if not dt.date(100, 1, 1).toordinal() <= EPOCH.toordinal() + days <= dt.date(9999, 12, 31).toordinal():
        return None
    return EPOCH + dt.timedelta(days=int(days)), midnight


def random_values(rng, code, multiple):
    """Values of a unit across the library's range and a little beyond it; of a unit
    shorter than a day, midnights and ticks either side of one."""
    if code in ("Y", "M"):
        per_year = 1 if code == "Y" else 12
        return [int(v) // multiple for v in rng.integers(-1900 * per_year, 8100 * per_year, 300)]
    ticks_per_day = Fraction(1, 7) if code == "W" else 1 if code == "D" else 86400 / SECONDS[code]
    per_day = Fraction(ticks_per_day) / multiple
    if per_day <= 1:
        reach = int(3_000_000 * per_day)
        return [int(v) for v in rng.integers(-reach, reach + 1, 300)]
    reach = max(0, min(3_000_000, int(INT64_MAX // per_day) - 2))
    midnights = [int(d) * per_day for d in rng.integers(-reach, reach + 1, 300)]
    midnights = [int(v) for v in midnights if v.denominator == 1]
    return midnights + [v + 1 for v in midnights[:20]] + [v - 1 for v in midnights[20:40]]


UNITS = [("Y", 1), ("M", 1), ("W", 1), ("D", 1), ("h", 1), ("m", 1), ("s", 1), ("ms", 1),
         ("us", 1), ("ns", 1), ("ps", 1), ("fs", 1), ("as", 1), ("2D", 2), ("6h", 6),
         ("15m", 15), ("250ms", 250), ("3M", 3)]


@pytest.mark.parametrize("unit, multiple", UNITS, ids=[u for u, _ in UNITS])
def test_every_datetime64_unit_against_python_dates(unit, multiple):
    code = unit.lstrip("0123456789")
    rng = np.random.default_rng(sum(map(ord, unit)))
    values = random_values(rng, code, multiple) + [0]
    expected = {v: reference_day(v, code, multiple) for v in values}
    good = [v for v in values if expected[v] and expected[v][1]]
    assert len(good) > len(values) // 3
    got = _native.day_array(np.array(good, dtype=np.int64).view(f"M8[{unit}]"), "dates", False)
    assert got.dtype == np.dtype("M8[D]")
    assert got.astype(object).tolist() == [expected[v][0] for v in good]
    for v in values:
        if v in good:
            continue
        problem = "time of day" if expected[v] else r"outside 0100-01-01 \.\. 9999-12-31"
        with pytest.raises(ValueError, match=f"{problem} in dates: "):
            _native.day_array(np.array(v, dtype=np.int64).view(f"M8[{unit}]"), "dates", False)


@pytest.mark.parametrize("value, day", [
    (np.datetime64("1969-12-31T23", "h"), dt.date(1969, 12, 31)),  # rounds down, as numpy does
    (np.datetime64("2024-05-09T23:59:59.999999999"), dt.date(2024, 5, 9)),
    (np.datetime64("2024-05", "M"), dt.date(2024, 5, 1)),
    (np.datetime64(2, "W"), dt.date(1970, 1, 15)),
    (np.datetime64("0100-01-01"), dt.date(100, 1, 1)),
])
def test_a_single_datetime64_is_the_day_it_falls_on(value, day):
    assert _native.date_of_day_number(_native.day_number(value)) == day


def test_the_dates_of_a_pandas_date_range(ru):
    days = pd.date_range("2025-01-01", "2025-01-15")
    got = busday_count(days, "2025-02-01", calendar="RU")
    assert got.tolist() == [ru.count(d, "2025-01-31") for d in days.date]
    assert got.tolist() == busday_count(np.arange("2025-01-01", "2025-01-16", dtype="M8[D]"),
                                        "2025-02-01", calendar=ru).tolist()
    series = pd.Series(days)
    assert busday_count(series, series + pd.Timedelta(days=10), calendar=ru).tolist() == \
        [ru.count(d, d + dt.timedelta(days=9)) for d in days.date]
    frame = pd.DataFrame({"start": days[:3], "end": days[-3:]})
    assert busday_count(frame["start"], frame["end"], calendar=ru).tolist() == [2, 3, 4]  # 1-8 January off
    moved = busday_offset(days, 1, roll="forward", calendar=ru)
    assert moved.tolist() == [ru.add(ru.adjust(d), 1) for d in days.date]


@pytest.mark.parametrize("tz", ["Europe/Moscow", "America/New_York", "Pacific/Kiritimati", "UTC"])
def test_a_time_zones_dates_are_its_local_ones(ru, tz):
    local = pd.date_range("2025-01-08", periods=5, tz=tz)
    expected = busday_count(pd.date_range("2025-01-08", periods=5), "2025-02-01", calendar=ru)
    assert busday_count(local, "2025-02-01", calendar=ru).tolist() == expected.tolist()
    assert busday_count(pd.Series(local), "2025-02-01", calendar=ru).tolist() == expected.tolist()
    with pytest.raises(ValueError, match="time of day in begindates at index 0: 2025-01-08T03"):
        busday_count(local + pd.Timedelta(hours=3), "2025-02-01", calendar=ru)
    with pytest.raises(ValueError, match="NaT .* in enddates at index 1"):
        busday_count(local[:2], np.array(["2025-02-01", "NaT"], dtype="M8[D]"), calendar=ru)


def test_lists_tuples_and_nested_lists_of_any_date_form(ru):
    forms = [dt.date(2025, 1, 9), dt.datetime(2025, 1, 10), "2025-01-13",
             np.datetime64("2025-01-14"), np.datetime64("2025-01-15T00:00:00.000000000"),
             pd.Timestamp("2025-01-16"), np.datetime64("2025-01-17T00:00", "m")]
    expected = [ru.count(d, "2025-01-31") for d in
                [dt.date(2025, 1, 9), dt.date(2025, 1, 10)] + [dt.date(2025, 1, d) for d in range(13, 18)]]
    assert busday_count(forms, "2025-02-01", calendar=ru).tolist() == expected
    assert busday_count(tuple(forms), "2025-02-01", calendar=ru).tolist() == expected
    grid = busday_count([forms[:3], forms[3:6]], "2025-02-01", calendar=ru)
    assert grid.tolist() == [expected[:3], expected[3:6]]
    assert busday_count(["2025-01-09", "2025-01-10"], "2025-02-01", calendar=ru).tolist() == expected[:2]


@pytest.mark.parametrize("dates, shown", [
    (np.array(["2024-05-06", "2024-05-07T10"], dtype="M8[h]"), "index 1: 2024-05-07T10"),
    (np.array(["2024-05-06T00:00:00.000000001"], dtype="M8[ns]"), "index 0: 2024-05-06T00:00:00.000000001"),
    (pd.date_range("2024-05-06", periods=3, freq="8h"), "index 1: 2024-05-06T08:00:00.000000000"),
    ([dt.date(2024, 5, 6), dt.datetime(2024, 5, 7, 0, 0, 0, 1)], r"index 1: datetime\.datetime\(2024, 5, 7, 0, 0, 0, 1\)"),
    (["2024-05-06", "2024-05-07T10:30"], "index 1: 2024-05-07T10:30"),
    ([[dt.date(2024, 5, 6), np.datetime64("2024-05-07T12:00")]], r"index \(0, 1\): 2024-05-07T12:00"),
    (np.datetime64("2024-05-06T10:00"), ": 2024-05-06T10:00"),
])
def test_a_value_not_at_midnight_is_named(ru, dates, shown):
    with pytest.raises(ValueError, match=f"time of day in begindates( at )?{shown}; dates are whole days"):
        busday_count(dates, "2025-01-01", calendar=ru)


@pytest.mark.parametrize("dates, message", [
    (np.array([19723, 19724]), "begindates: expected dates .* got int64"),
    ([1.5, 2.5], "begindates: expected dates .* got float64"),
    (np.array([True]), "got bool"),
    (np.array([1], dtype="m8[D]"), "got timedelta64"),
    ([dt.date(2024, 5, 6), 19723], "begindates at index 1, got int: 19723"),
    ([dt.date(2024, 5, 6), None], "begindates at index 1, got NoneType"),
    (pd.period_range("2024-05", periods=2, freq="M"), "begindates at index 0, got Period"),
])
def test_what_is_no_date_is_a_type_error(ru, dates, message):
    with pytest.raises(TypeError, match=message):
        busday_count(dates, "2025-01-01", calendar=ru)


def test_nat_as_numpy_treats_it(ru):
    with_nat = pd.DatetimeIndex(["2024-05-06", None, "2024-05-11"])
    with pytest.raises(ValueError, match="NaT .* in begindates at index 1"):
        busday_count(with_nat, "2025-01-01", calendar=ru)
    with pytest.raises(ValueError, match="NaT .* in enddates at index 1"):
        busday_count("2024-01-01", [dt.date(2024, 5, 6), pd.NaT], calendar=ru)
    for roll in ("forward", "backward", "modifiedfollowing", "nearest"):
        moved = busday_offset(with_nat, [1, 2, 3], roll=roll, calendar=ru)
        assert np.isnat(moved).tolist() == np.isnat(
            np.busday_offset(with_nat.values.astype("M8[D]"), [1, 2, 3], roll="forward")).tolist()
        assert moved[0] == np.datetime64(ru.add(ru.adjust("2024-05-06", roll.replace("forward", "following")
                                                             .replace("backward", "preceding")), 1))
    with pytest.raises(ValueError, match="NaT .* in dates at index 1"):
        busday_offset(with_nat, 1, calendar=ru)  # roll='raise', as numpy does


def test_days_beyond_the_range_are_named(ru):
    with pytest.raises(ValueError, match="outside 0100-01-01 .. 9999-12-31 in begindates at index 1: 10000-01-01"):
        busday_count(np.array(["2024-01-01", "10000-01-01"], dtype="M8[D]"), "2025-01-01", calendar=ru)
    with pytest.raises(hvcalendar.ArgumentError, match="outside 0100-01-01 .. 9999-12-31: 12000-01-01"):
        ru.is_working_day(np.datetime64("12000-01-01"))
