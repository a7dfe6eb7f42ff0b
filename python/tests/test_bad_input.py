"""Bad input: a clear exception, with the library's message where it has one."""

import datetime as dt

import numpy as np
import pytest

import hvcalendar
from hvcalendar import Calendar, busday_count, busday_offset

DAYS = np.array(["2024-05-06", "2024-05-07"], dtype="M8[D]")


def test_an_unknown_key_names_the_closest(fixture_db):
    with pytest.raises(KeyError, match=r"unknown key 'ZY'.*ZZ \(Zedland\)") as e:
        Calendar("ZY", fixture_db)
    assert isinstance(e.value, hvcalendar.UnknownKeyError)
    assert str(e.value).startswith("unknown key")  # not quoted as KeyError would
    with pytest.raises(KeyError):
        busday_count(DAYS, DAYS, calendar="no-such-key")


def test_a_missing_database_file(tmp_path):
    with pytest.raises(FileNotFoundError):
        hvcalendar.Database(tmp_path / "missing.hdb")


@pytest.mark.parametrize("day", [np.datetime64("NaT"), "2024-02-30", "2024/05/06", "", 19723,
                                 None, dt.date(99, 12, 31)])
def test_scalar_dates_that_are_no_day(zz, day):
    with pytest.raises((TypeError, ValueError)):
        zz.is_working_day(day)


def test_messages_of_bad_scalar_dates(zz):
    with pytest.raises(ValueError, match="not an ISO date"):
        zz.count("6 May 2024", "2024-05-10")
    with pytest.raises(TypeError, match="expected a date"):
        zz.add(19723, 1)
    with pytest.raises(hvcalendar.ArgumentError, match="0100-01-01"):
        zz.add(dt.date(50, 1, 1), 1)
    with pytest.raises(ValueError, match="unknown convention 'sideways'"):
        zz.adjust("2024-05-06", "sideways")
    with pytest.raises(ValueError, match="week is 7 flags"):
        Calendar("ZZ", zz.database, week="11111")


def test_nat_in_an_array_names_its_place(ru):
    with_nat = np.array(["2024-05-06", "NaT"], dtype="M8[D]")
    with pytest.raises(ValueError, match="NaT .* enddates at index 1"):
        busday_count(DAYS, with_nat, calendar=ru)
    with pytest.raises(ValueError, match="NaT .* dates at index 1"):
        busday_offset(with_nat, 1, roll="raise", calendar=ru)


@pytest.mark.parametrize("dates, error", [
    (np.array([19723, 19724]), TypeError),
    ([1.5, 2.5], TypeError),
    (np.array(["2024-05-06T10", "2024-05-07T10"], dtype="M8[h]"), ValueError),  # not at midnight
])
def test_arrays_of_the_wrong_dtype(ru, dates, error):
    with pytest.raises(error, match="begindates"):
        busday_count(dates, DAYS, calendar=ru)


def test_bad_offsets_rolls_and_calendars(ru):
    with pytest.raises(TypeError, match="offsets: expected integers"):
        busday_offset(DAYS, [1.0, 2.0], roll="forward", calendar=ru)
    with pytest.raises(TypeError, match="offsets"):
        busday_offset(DAYS, np.array([1, 2], dtype=np.uint64), calendar=ru)
    with pytest.raises(ValueError, match="unknown convention 'sideways'"):
        busday_offset(DAYS, 1, roll="sideways", calendar=ru)
    with pytest.raises(ValueError, match="not a working day in dates at index 1: 2024-05-11"):
        busday_offset(np.array(["2024-05-13", "2024-05-11"], dtype="M8[D]"), 1, calendar=ru)
    with pytest.raises(TypeError, match="calendar"):
        busday_count(DAYS, DAYS, calendar=42)
    with pytest.raises(ValueError, match="Error parsing"):
        busday_count(["2024-05-06", "not a date"], DAYS, calendar=ru)
    with pytest.raises(ValueError, match="broadcast"):
        busday_count(DAYS, np.array(["2024-05-06"] * 3, dtype="M8[D]"), calendar=ru)


def test_a_move_past_the_last_day(ru):
    with pytest.raises(hvcalendar.ArgumentError, match="9999-12-31"):
        ru.add("9999-12-20", 100)


def test_the_questions_of_one_day_take_their_arguments_as_python_does(ru):
    assert ru.count(start="2024-01-01", end="2024-12-31") == ru.count("2024-01-01", end="2024-12-31") == 248
    assert ru.add(d="2024-05-06", n=np.int64(3)) == ru.add("2024-05-06", 3) == dt.date(2024, 5, 13)
    assert ru.next_working_day(d="2024-05-08") == dt.date(2024, 5, 13)
    saturday, monday = dt.date(2024, 6, 1), dt.date(2024, 6, 3)
    assert ru.adjust(saturday) == ru.adjust(d=saturday) == ru.adjust(saturday, "Following") == monday
    assert ru.adjust(convention="preceding", d=saturday) == ru.adjust(saturday, b"preceding") == dt.date(2024, 5, 31)
    assert ru.adjust(saturday, bytearray(b"unadjusted")) == saturday
    assert tuple(ru.counts(end="2024-12-31", start="2024-01-01")) == (366, 248, 118, 17, 52)
    for call, message in [
        (lambda: ru.adjust(), "missing required argument 'd'"),
        (lambda: ru.adjust(saturday, "following", 1), "takes 2 arguments"),
        (lambda: ru.adjust(saturday, roll="following"), "unexpected keyword argument 'roll'"),
        (lambda: ru.adjust(saturday, 2), "convention must be a text"),
        (lambda: ru.adjust(saturday, None), "convention must be a text"),
        (lambda: ru.counts("2024-01-01"), "missing"),
        (lambda: ru.count("2024-01-01"), "missing required argument 'end'"),
        (lambda: ru.count("2024-01-01", "2024-01-02", "2024-01-03"), "takes 2 arguments"),
        (lambda: ru.is_working_day(day="2024-01-01"), "unexpected keyword argument 'day'"),
        (lambda: ru.count("2024-01-01", start="2024-01-01"), "multiple values for argument 'start'"),
        (lambda: ru.add("2024-01-01", 1.5), "n must be an integer"),
        (lambda: ru.add("2024-01-01", 2**70), "n must be an integer"),
        (lambda: Calendar.__new__(Calendar).count("2024-01-01", "2024-01-02"), "__init__ has not run"),
    ]:
        with pytest.raises(TypeError, match=message):
            call()
