"""The warnings of answers beyond a key's data (OutsideDataWarning) and in its provisional
years (ProvisionalWarning), through every kind of call: once per process for each gap, again
when the warning filters change, every time when a filter makes them errors."""

import datetime as dt
import warnings

import numpy  # imported now: numpy's import adds warning filters of its own
import pytest

import hvcalendar
from hvcalendar import Calendar

OUTSIDE_ZZ = "the holiday data of ZZ covers 2020 to 2026; outside them only the week counts"
# The calls that ask about a period (or a move) and so may reach past the data from inside it.
SPANNING = ["add", "busday_count", "busday_count of many", "busday_offset", "count", "count by keyword", "counts", "special_days"]


def _calls(day, later):
    """Every way of asking about a day (or the period day .. later), by name."""
    return {
        "count": lambda cal: cal.count(day, later),
        "count by keyword": lambda cal: cal.count(end=later, start=day),
        "is_working_day": lambda cal: cal.is_working_day(day),
        "is_day_off": lambda cal: cal.is_day_off(day),
        "add": lambda cal: cal.add(day, 20),
        "next_working_day": lambda cal: cal.next_working_day(day),
        "prev_working_day": lambda cal: cal.prev_working_day(day),
        "counts": lambda cal: cal.counts(day, later),
        "adjust": lambda cal: cal.adjust(day, "following"),
        "special_days": lambda cal: cal.special_days(day, later),
        "in": lambda cal: day in cal,
        "get": lambda cal: cal.get(day),
        "busday_count": lambda cal: hvcalendar.busday_count(day, later, calendar=cal),
        "is_busday": lambda cal: hvcalendar.is_busday([day], calendar=cal),
        # Arrays large enough to be answered without the GIL.
        "busday_count of many": lambda cal: hvcalendar.busday_count(
            numpy.full(9000, numpy.datetime64(day)), numpy.datetime64(later), calendar=cal),
        "is_busday of many": lambda cal: hvcalendar.is_busday(
            numpy.tile(numpy.arange(numpy.datetime64(day), numpy.datetime64(later)), 300), calendar=cal),
        "busday_offset": lambda cal: hvcalendar.busday_offset([day, later], 20, roll="forward", calendar=cal),
        "busday_offset raise": lambda cal: hvcalendar.busday_offset(cal.adjust(later), [-1], roll="raise",
                                                                   calendar=cal),
    }


CALLS = sorted(_calls("2030-03-02", "2030-04-01"))


def _notice(request, kind):
    """The calendar, the dates and the warning of a kind of notice."""
    if kind == "outside":
        return Calendar("ZZ", request.getfixturevalue("fixture_db")), hvcalendar.OutsideDataWarning, "holiday data of ZZ"
    return Calendar("RU"), hvcalendar.ProvisionalWarning, "the holiday data of RU is provisional from 2027"


def _caught(record):
    return [(w.category, str(w.message), w.filename) for w in record]


@pytest.mark.parametrize("kind", ["outside", "provisional"])
@pytest.mark.parametrize("call", CALLS)
def test_each_call_warns_once_until_the_filters_change(request, kind, call):
    cal, category, text = _notice(request, kind)
    ask = _calls("2030-03-02", "2030-04-01")[call]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        for _ in range(3):
            ask(cal)
        first = _caught(caught)
        # The same filters again (equal entries, made anew) are no change.
        warnings.simplefilter("always")
        warnings.filters[:] = list(warnings.filters)
        ask(cal)
        unchanged = _caught(caught)
        # Another filter is: the gap warns once more.
        warnings.filterwarnings("ignore", message="nothing hvcalendar says")
        ask(cal)
        ask(cal)
        changed = _caught(caught)
    assert len(first) == 1
    assert first[0][0] is category and text in first[0][1] and first[0][2] == __file__
    assert unchanged == first
    assert changed == first * 2


@pytest.mark.parametrize("kind", ["outside", "provisional"])
@pytest.mark.parametrize("call", CALLS)
def test_a_filter_that_makes_it_an_error_raises_every_time(request, kind, call):
    cal, category, text = _notice(request, kind)
    ask = _calls("2030-03-02", "2030-04-01")[call]
    with warnings.catch_warnings():
        warnings.simplefilter("error", category)
        for _ in range(2):
            with pytest.raises(category, match=text):
                ask(cal)
    # Raising recorded nothing: shown, it warns once as ever.
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        ask(cal)
        ask(cal)
    assert [w.category for w in caught] == [category]


@pytest.mark.parametrize("call", SPANNING)
def test_an_answer_both_beyond_the_data_and_provisional_warns_of_each(call):
    ru = Calendar("RU")
    first, last = ru.coverage
    ask = _calls(f"{last}-12-20", f"{last + 1}-01-20")[call]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        ask(ru)
        ask(ru)
    assert [w.category for w in caught] == [hvcalendar.OutsideDataWarning, hvcalendar.ProvisionalWarning]
    assert "holiday data of RU" in str(caught[0].message)
    assert str(caught[1].message).startswith("the holiday data of RU is provisional from 2027")
    # The provisional years warned of already, a later gap alone still warns.
    hvcalendar._errors._warned_gaps.discard(f"RU {first}-{last}")
    with warnings.catch_warnings(record=True) as again:
        warnings.simplefilter("always")
        ask(ru)
    assert [w.category for w in again] == [hvcalendar.OutsideDataWarning]


def test_a_warning_that_asks_the_library_again_keeps_both_texts(monkeypatch):
    # showwarning runs between the two warnings of one answer; its own question must not
    # change the text of the second.
    ru = Calendar("RU")
    first, last = ru.coverage
    shown = []

    def show(message, category, *rest):
        shown.append((category, str(message)))
        assert ru.count("2024-01-01", "2024-12-31") == 248
        assert ru.add(dt.date(2024, 12, 28), 1) == dt.date(2025, 1, 9)

    with warnings.catch_warnings():
        warnings.simplefilter("always")
        monkeypatch.setattr(warnings, "showwarning", show)
        assert ru.count(f"{last}-12-20", f"{last + 1}-01-20") > 0
    assert [c for c, _ in shown] == [hvcalendar.OutsideDataWarning, hvcalendar.ProvisionalWarning]
    assert shown[0][1].startswith(f"the holiday data of RU covers {first} to {last}")
    assert shown[1][1].startswith("the holiday data of RU is provisional from 2027")


def test_calendars_of_one_key_share_the_gap(fixture_db):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        Calendar("ZZ", fixture_db).is_working_day("2031-01-01")
        Calendar("zz", fixture_db).add("2031-01-01", 1)
        Calendar("ZZ", fixture_db, week="1111110").count("2019-01-01", "2019-12-31")
    assert [str(w.message) for w in caught] == [OUTSIDE_ZZ]
