"""numpy's is_busday, busday_count and busday_offset over a key's calendar: one native call
each, which reads the dates, broadcasts them and asks the library."""

from __future__ import annotations

import functools
from typing import Any, Union

from ._calendar import Calendar

CalendarLike = Union[Calendar, str]


@functools.lru_cache(maxsize=64)
def _calendar_of_key(key: str) -> Calendar:
    return Calendar(key)


def _calendar_of(calendar: CalendarLike) -> Calendar:
    if isinstance(calendar, Calendar):
        return calendar
    if isinstance(calendar, str):
        return _calendar_of_key(calendar)
    raise TypeError(f"calendar: expected a Calendar, a key or a name, got {type(calendar).__name__}")


def busday_count(begindates: Any, enddates: Any, *, calendar: CalendarLike) -> Any:
    """The working days of [begin, end) as numpy.busday_count counts them: the end excluded,
    negative when end is before begin (then the days of [end, begin)).

    Dates are datetime64 arrays of any unit, pandas' DatetimeIndex or Series, lists of
    datetime.date, numpy.datetime64 or ISO strings, or single dates; they broadcast. Each
    must be a day at midnight (ValueError otherwise); a tz-aware pandas object gives its
    local dates. ``calendar`` is a Calendar or a key. Returns int64 (an array, or a
    numpy.int64 for single dates). NaT raises ValueError, as in numpy.
    """
    return _calendar_of(calendar)._busday_count(begindates, enddates)


def busday_offset(dates: Any, offsets: Any, roll: str = "raise", *, calendar: CalendarLike) -> Any:
    """Each date rolled to a working day, then moved by offsets working days, as
    numpy.busday_offset does.

    ``roll``: 'raise' (a date that is no working day raises ValueError), or a convention:
    numpy's 'forward', 'backward', 'modifiedfollowing', 'modifiedpreceding', or any name of
    CONVENTIONS ('following', 'modified_following', 'nearest', ...). Dates are what busday_count takes; offsets are integers; they broadcast.
    Returns datetime64[D] (an array, or a numpy.datetime64 for single values). NaT gives
    NaT, and raises ValueError with roll='raise', as in numpy.
    """
    return _calendar_of(calendar)._busday_offset(dates, offsets, roll)


def is_busday(dates: Any, *, calendar: CalendarLike) -> Any:
    """Which dates are working days, as numpy.is_busday tells them: True for a working day
    (a working Saturday by transfer too), False for a day off and for NaT.

    Dates are what busday_count takes, of any shape; ``calendar`` is a Calendar or a key,
    whose week and holidays replace numpy's weekmask and holidays (``Calendar(key,
    week="1111110")`` gives another week). Returns bool (an array of the dates' shape, or a
    numpy.bool_ for a single date).
    """
    return _calendar_of(calendar)._is_busday(dates)
