"""The library's one vocabulary through Python: conventions and kinds of days by their
names, keys found from a country's or region's name."""

import datetime as dt

import numpy as np
import pytest

import hvcalendar
from hvcalendar import Calendar, busday_offset

D = dt.date


def test_the_names_are_the_librarys_snake_case_ones():
    assert hvcalendar.CONVENTIONS == ("unadjusted", "following", "modified_following", "preceding",
                                      "modified_preceding", "nearest")
    assert hvcalendar.DAY_KINDS == ("working", "weekend", "holiday", "transferred_off",
                                    "transferred_work", "paid_non_working")


# Saturday 31 August 2024 in RU: following leaves the month, modified following does not.
@pytest.mark.parametrize("spelling, day", [
    ("following", D(2024, 9, 2)), ("Following", D(2024, 9, 2)), ("forward", D(2024, 9, 2)),
    ("modified_following", D(2024, 8, 30)), ("Modified-Following", D(2024, 8, 30)),
    ("modified following", D(2024, 8, 30)), ("MODIFIED_FOLLOWING", D(2024, 8, 30)),
    ("modifiedfollowing", D(2024, 8, 30)),
    ("preceding", D(2024, 8, 30)), ("Backward", D(2024, 8, 30)),
    ("modified-preceding", D(2024, 8, 30)), ("nearest", D(2024, 8, 30)),
    ("unadjusted", D(2024, 8, 31)),
])
def test_conventions_in_any_spelling(ru, spelling, day):
    assert ru.adjust("2024-08-31", spelling) == day
    assert busday_offset("2024-08-31", 0, roll=spelling, calendar=ru) == np.datetime64(day)


def test_unknown_conventions_list_the_names(ru):
    with pytest.raises(hvcalendar.ArgumentError, match="unknown convention 'sideways': use unadjusted, "
                       "following, modified_following, preceding, modified_preceding or nearest$"):
        ru.adjust("2024-08-31", "sideways")
    with pytest.raises(ValueError, match="unknown convention 'raise'"):
        ru.adjust("2024-08-31", "raise")  # numpy's raise is a roll of busday_offset only
    with pytest.raises(ValueError, match="or nearest, or raise$"):
        busday_offset("2024-08-31", 0, roll="modified following day", calendar=ru)
    with pytest.raises(ValueError, match="not a working day"):
        busday_offset("2024-08-31", 0, roll="RAISE", calendar=ru)


def test_kinds_of_days_by_their_names(zz):
    kinds = {d.date: d.kind for d in zz.special_days("2024-04-27", "2024-05-10")}
    assert kinds == {D(2024, 4, 27): "transferred_work", D(2024, 4, 30): "working",
                     D(2024, 5, 1): "holiday", D(2024, 5, 9): "holiday", D(2024, 5, 10): "transferred_off"}
    assert set(kinds.values()) <= set(hvcalendar.DAY_KINDS)


@pytest.mark.parametrize("typed, key", [
    ("ZZ-N", "ZZ-N"), ("zz_n", "ZZ-N"), ("zz n", "ZZ-N"), ("North Zedland", "ZZ-N"),
    ("north-zedland", "ZZ-N"), ("NORTH_ZEDLAND", "ZZ-N"), ("zedland", "ZZ"), ("zz", "ZZ"),
])
def test_keys_from_a_key_or_a_name(fixture_db, typed, key):
    assert fixture_db.find_key(typed) == key
    assert Calendar(typed, fixture_db).key == key


def test_a_name_that_is_nothing_names_the_closest_keys(fixture_db):
    for find in (fixture_db.find_key, lambda typed: Calendar(typed, fixture_db)):
        with pytest.raises(hvcalendar.UnknownKeyError, match=r"unknown key 'South Zedland'.*ZZ-N \(North Zedland\)"):
            find("South Zedland")


def test_a_name_shared_by_keys_names_them():
    with pytest.raises(KeyError, match=r"'Georgia' names several keys: GE \(Georgia\) and US-GA \(Georgia\)"):
        Calendar("Georgia")
    assert Calendar("Russia").key == "RU"
    assert hvcalendar.busday_count("2024-01-01", "2025-01-01", calendar="russia") == 248
