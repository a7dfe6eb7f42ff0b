"""numpy's busday_count and busday_offset over a key's calendar, one library call per array."""

from __future__ import annotations

import functools
from typing import TYPE_CHECKING, Any, Tuple, Union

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
    raise TypeError(f"calendar: expected a Calendar or a key, got {type(calendar).__name__}")


def _day_array(np: Any, value: Any, what: str) -> "numpy.ndarray":
    """value as a datetime64[D] array: datetime64 arrays that cast to days safely (as numpy
    demands), and lists or arrays of datetime.date, numpy.datetime64 or ISO strings."""
    a = np.asarray(value)
    if a.dtype.kind == "M":
        if not np.can_cast(a.dtype, "M8[D]", "safe"):
            raise TypeError(f"{what}: {a.dtype} does not cast to datetime64[D] without losing "
                            "the time of day; use .astype('datetime64[D]')")
        return a.astype("M8[D]", copy=False)
    if a.dtype.kind in "OUS":
        try:
            return a.astype("M8[D]")
        except (ValueError, TypeError) as e:
            raise type(e)(f"{what}: {e}") from e
    raise TypeError(f"{what}: expected dates (datetime64[D], datetime.date or 'YYYY-MM-DD'), "
                    f"got {a.dtype}")


def _flat_int64(np: Any, a: "numpy.ndarray") -> "numpy.ndarray":
    return np.ascontiguousarray(a).reshape(-1).view(np.int64)


def _shaped(out: "numpy.ndarray", shape: Tuple[int, ...]) -> Any:
    out = out.reshape(shape)
    return out[()] if out.ndim == 0 else out


def busday_count(begindates: Any, enddates: Any, *, calendar: CalendarLike) -> Any:
    """The working days of [begin, end) as numpy.busday_count counts them: the end excluded,
    negative when end is before begin (then the days of [end, begin)).

    Dates are datetime64[D] arrays, lists of datetime.date or ISO strings, or single dates;
    they broadcast. ``calendar`` is a Calendar or a key. Returns int64 (an array, or a
    numpy.int64 for single dates). NaT raises ValueError.
    """
    import numpy as np

    cal = _calendar_of(calendar)
    begin, end = np.broadcast_arrays(_day_array(np, begindates, "begindates"),
                                     _day_array(np, enddates, "enddates"))
    out = np.empty(begin.size, np.int64)
    cal._count_many(_flat_int64(np, begin), _flat_int64(np, end), out)
    return _shaped(out, begin.shape)


def busday_offset(dates: Any, offsets: Any, roll: str = "raise", *, calendar: CalendarLike) -> Any:
    """Each date rolled to a working day, then moved by offsets working days, as
    numpy.busday_offset does.

    ``roll``: 'raise' (a date that is no working day raises ValueError), 'forward' or
    'following', 'backward' or 'preceding', 'modifiedfollowing', 'modifiedpreceding',
    'nearest'. Offsets are integers; dates and offsets broadcast. Returns datetime64[D]
    (an array, or a numpy.datetime64 for single values). NaT raises ValueError.
    """
    import numpy as np

    cal = _calendar_of(calendar)
    days = _day_array(np, dates, "dates")
    steps = np.asarray(offsets)
    if steps.dtype.kind not in "iu" or not np.can_cast(steps.dtype, np.int64, "safe"):
        raise TypeError(f"offsets: expected integers, got {steps.dtype}")
    days, steps = np.broadcast_arrays(days, steps.astype(np.int64, copy=False))
    out = np.empty(days.size, np.int64)
    cal._add_many(_flat_int64(np, days), np.ascontiguousarray(steps).reshape(-1), roll, out)
    return _shaped(out.view("M8[D]"), days.shape)
