"""numpy's is_busday, busday_count and busday_offset over a key's calendar, one library call
per array."""

from __future__ import annotations

import functools
from typing import TYPE_CHECKING, Any, Tuple, Union

from . import _native
from ._calendar import Calendar

if TYPE_CHECKING:
    import numpy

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


def _day_array(value: Any, what: str, allow_nat: bool = False) -> "numpy.ndarray":
    """value as a datetime64[D] array: datetime64 arrays of any unit, pandas' DatetimeIndex
    and Series, lists or arrays of datetime.date, numpy.datetime64 or ISO strings; every
    value a day at midnight. A time zone's dates are its own: a tz-aware pandas object is
    read at its local wall-clock time."""
    if getattr(getattr(value, "dtype", None), "tz", None) is not None:
        value = value.dt.tz_localize(None) if hasattr(value, "dt") else value.tz_localize(None)
    return _native.day_array(value, what, allow_nat)


def _flat_int64(np: Any, a: "numpy.ndarray") -> "numpy.ndarray":
    return np.ascontiguousarray(a).reshape(-1).view(np.int64)


def _shaped(out: "numpy.ndarray", shape: Tuple[int, ...]) -> Any:
    out = out.reshape(shape)
    return out[()] if out.ndim == 0 else out


def busday_count(begindates: Any, enddates: Any, *, calendar: CalendarLike) -> Any:
    """The working days of [begin, end) as numpy.busday_count counts them: the end excluded,
    negative when end is before begin (then the days of [end, begin)).

    Dates are datetime64 arrays of any unit, pandas' DatetimeIndex or Series, lists of
    datetime.date, numpy.datetime64 or ISO strings, or single dates; they broadcast. Each
    must be a day at midnight (ValueError otherwise); a tz-aware pandas object gives its
    local dates. ``calendar`` is a Calendar or a key. Returns int64 (an array, or a
    numpy.int64 for single dates). NaT raises ValueError, as in numpy.
    """
    import numpy as np

    cal = _calendar_of(calendar)
    begin, end = np.broadcast_arrays(_day_array(begindates, "begindates"),
                                     _day_array(enddates, "enddates"))
    out = np.empty(begin.size, np.int64)
    cal._count_many(_flat_int64(np, begin), _flat_int64(np, end), out)
    return _shaped(out, begin.shape)


def busday_offset(dates: Any, offsets: Any, roll: str = "raise", *, calendar: CalendarLike) -> Any:
    """Each date rolled to a working day, then moved by offsets working days, as
    numpy.busday_offset does.

    ``roll``: 'raise' (a date that is no working day raises ValueError), or a convention:
    numpy's 'forward', 'backward', 'modifiedfollowing', 'modifiedpreceding', or any name of
    CONVENTIONS ('following', 'modified_following', 'nearest', ...). Dates are what busday_count takes; offsets are integers; they broadcast.
    Returns datetime64[D] (an array, or a numpy.datetime64 for single values). NaT gives
    NaT, and raises ValueError with roll='raise', as in numpy.
    """
    import numpy as np

    cal = _calendar_of(calendar)
    days = _day_array(dates, "dates", allow_nat=True)
    steps = np.asarray(offsets)
    if steps.dtype.kind not in "iu" or not np.can_cast(steps.dtype, np.int64, "safe"):
        raise TypeError(f"offsets: expected integers, got {steps.dtype}")
    days, steps = np.broadcast_arrays(days, steps.astype(np.int64, copy=False))
    out = np.empty(days.size, np.int64)
    cal._add_many(_flat_int64(np, days), np.ascontiguousarray(steps).reshape(-1), roll, out)
    return _shaped(out.view("M8[D]"), days.shape)


def is_busday(dates: Any, *, calendar: CalendarLike) -> Any:
    """Which dates are working days, as numpy.is_busday tells them: True for a working day
    (a working Saturday by transfer too), False for a day off and for NaT.

    Dates are what busday_count takes, of any shape; ``calendar`` is a Calendar or a key,
    whose week and holidays replace numpy's weekmask and holidays (``Calendar(key,
    week="1111110")`` gives another week). Returns bool (an array of the dates' shape, or a
    numpy.bool_ for a single date).
    """
    import numpy as np

    cal = _calendar_of(calendar)
    days = _day_array(dates, "dates", allow_nat=True)
    out = np.empty(days.size, np.bool_)
    cal._is_working_many(_flat_int64(np, days), out)
    return _shaped(out, days.shape)
