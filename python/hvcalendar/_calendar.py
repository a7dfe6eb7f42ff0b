"""One key's calendar: working days, moves, holidays and norms."""

from __future__ import annotations

import datetime
import functools
import os
from typing import Callable, Dict, Iterable, List, NamedTuple, Optional, Sequence, Union

from . import _native
from ._database import Database, PathLike, default_database

# A date wherever one is asked: datetime.date, numpy.datetime64 or "YYYY-MM-DD".
DateLike = Union[datetime.date, str, "numpy.datetime64"]  # noqa: F821

# The library's names, in its order: "following", "modified_following", ...; "working",
# "weekend", "holiday", "transferred_off", "transferred_work", "paid_non_working".
CONVENTIONS = tuple(_native.conventions())
DAY_KINDS = tuple(_native.day_kinds())
# A market's states, in the library's order: "open", "break", "before_open", ...
_MARKET_STATES = tuple(_native.market_states())
_NAT = -(2**63)


class Coverage(NamedTuple):
    """The years a key's holiday data covers, both included (last < first: none)."""

    first_year: int
    last_year: int


class Counts(NamedTuple):
    """A period's days, both ends included."""

    calendar_days: int
    working_days: int
    days_off: int
    holidays: int  # holidays and transferred days off on days the week works
    weeks: int  # whole weeks


class WeekSpan(NamedTuple):
    """A week in force from ``first`` to ``last``, both included (0100-01-01 and 9999-12-31
    at the open ends)."""

    first: datetime.date
    last: datetime.date
    week: str  # "1111100", Monday first


class Norm(NamedTuple):
    """A period's working time for a week of some hours."""

    hours: float
    working_days: int
    shortened_days: int
    without_short_days: bool  # the database has no shortened days to subtract


class DayInfo(NamedTuple):
    """A day other than a plain day of its week."""

    date: datetime.date
    kind: str  # one of DAY_KINDS: "holiday", "transferred_off", ...
    working: bool
    shortened: bool  # an official shortened (pre-holiday) working day
    hours_cut: float
    part_day: float  # the share of the day a part-day holiday takes
    name: str
    row_key: str


# The kinds of the days off a holiday list holds: weekend days are not in it.
DAYS_OFF = ("holiday", "transferred_off")


class DayNames(Dict[datetime.date, str]):
    """Names of days by datetime.date; lookups also take numpy.datetime64 and "YYYY-MM-DD"."""

    def __contains__(self, d: object) -> bool:
        return dict.__contains__(self, _as_date(d))

    def __getitem__(self, d: DateLike) -> str:
        return dict.__getitem__(self, _as_date(d))

    def get(self, d: DateLike, default: Optional[str] = None) -> Optional[str]:  # type: ignore[override]
        """The name of the day d, else default."""
        return dict.get(self, _as_date(d), default)


class Holidays(DayNames):
    """The days off of some years by date, with their names: the holidays (also those on a
    weekend) and the days off moved onto working days of the week; ordinary weekend days are
    not in it, as in python-holidays."""


def _as_date(d: object) -> datetime.date:
    if type(d) is datetime.date:
        return d
    return _native.date_of_day_number(_native.day_number(d))


def _week_text(week: Union[str, Sequence[object], None]) -> Optional[str]:
    if week is None or isinstance(week, str):
        return week
    return "".join("1" if w else "0" for w in week)


def _year_list(years: Union[int, Iterable[int]]) -> List[int]:
    return [years] if isinstance(years, int) else sorted(set(years))


@functools.lru_cache(maxsize=64)
def _reopened(key: str, db: Database, week: Optional[str], lang: str) -> "Calendar":
    # A calendar unpickled in another process (a Dask worker), opened once per process.
    return Calendar(key, db, week=week, lang=lang or None)


class Calendar(_native.CalendarBase):
    """The working days of a country ("RU") or region ("DE-BY"): a key in any case, or the
    country's or region's name ("Russia", "bavaria"; see Database.find_key).

    ``db`` is a Database or a path (default: the shipped database). ``week`` replaces the
    key's working week: "1111100" or 7 flags, Monday first. ``lang`` names holidays
    (default: English, else the country's language). Dates may be datetime.date,
    numpy.datetime64 or "YYYY-MM-DD". An unknown key raises UnknownKeyError (a KeyError)
    naming the closest keys; a question beyond the years of the key's data warns with
    OutsideDataWarning (once per process for each key), and one that touches a provisional
    year (``provisional_from`` on: projected, not yet decreed) with ProvisionalWarning. Conventions are named as the library
    names them ("modified_following"; see CONVENTIONS), in any case and with '-', '_' or ' '
    between words; "forward" and "backward" are following and preceding.

    As in python-holidays, ``d in cal`` is True when d is a holiday or a day off moved onto a
    working day of the week (``cal.get(d)`` names it), not for an ordinary weekend day; the
    day-off test is ``cal.is_day_off(d)`` (``not cal.is_working_day(d)``). A Calendar
    pickles by its key and database path, and opens again in the process that unpickles it.
    """

    def __init__(
        self,
        key: str,
        db: Union[Database, PathLike, None] = None,
        *,
        week: Union[str, Sequence[object], None] = None,
        lang: Optional[str] = None,
    ) -> None:
        if db is None:
            db = default_database()
        elif not isinstance(db, Database):
            db = Database(os.fspath(db))
        self._week_given = _week_text(week)
        super().__init__(db._native, key, self._week_given)
        self.database = db
        self.lang = lang or ""
        info = self._info()
        self.key: str = info[0]
        self.name: str = info[1]
        self.coverage = Coverage(info[2], info[3])
        self.first_day_of_week: int = info[4]
        self.week: str = info[5]
        self.has_short_days: bool = info[6]
        # The first year whose data is provisional (projected, not yet decreed); 0 for none.
        self.provisional_from: int = info[7]

    def __repr__(self) -> str:
        return f"hvcalendar.Calendar({self.key!r})"

    def __reduce__(self):  # type: ignore[override]
        return _reopened, (self.key, self.database, self._week_given, self.lang)

    def __contains__(self, d: object) -> bool:
        """``d in cal``: True when d is a holiday or a transferred day off (a day of
        ``holidays()``); False for an ordinary weekend day, as in python-holidays."""
        return self._day_off_name(d, "") is not None

    def get(self, d: DateLike, default: Optional[str] = None) -> Optional[str]:
        """The name of the holiday or transferred day off on d (in the calendar's ``lang``),
        else default, as python-holidays' ``get``."""
        name = self._day_off_name(d, self.lang)
        return default if name is None else name

    def weeks(self) -> List[WeekSpan]:
        """The weeks the calendar answers by, in order of date, together from 0100-01-01 to
        9999-12-31: one for a key whose week never changed. The United Arab Emirates':
        ..., ``WeekSpan(date(2006, 9, 1), date(2021, 12, 31), "1111001")`` (Friday and
        Saturday off), ``WeekSpan(date(2022, 1, 1), date(9999, 12, 31), "1111100")``."""
        return [WeekSpan(*w) for w in self._weeks()]

    def special_days(self, start: DateLike, end: DateLike, lang: Optional[str] = None) -> List[DayInfo]:
        """Every day of start .. end that is not a plain day of its week: holidays,
        transfers, shortened and part-day days, with names in ``lang``."""
        rows = self._special_days(start, end, self.lang if lang is None else lang)
        return [DayInfo(*r) for r in rows]

    def holidays(self, years: Union[int, Iterable[int]], lang: Optional[str] = None) -> Holidays:
        """The days off of a year (or years) with their names, by date, as python-holidays
        gives them: the holidays and the days off moved onto working days of the week
        (kinds "holiday" and "transferred_off"); ordinary weekend days are not in it.
        ``cal.holidays(2025)[date(2025, 1, 1)]``. The other special days are
        ``shortened_days`` and ``working_weekend_days``; all of them, with their kinds, are
        ``special_days``."""
        return self._named_days(Holidays(), years, lang, lambda day: day.kind in DAYS_OFF)

    def shortened_days(self, years: Union[int, Iterable[int]], lang: Optional[str] = None) -> DayNames:
        """The working days of a year (or years) that are shorter, by date, with their names:
        the pre-holiday days cut by some hours and the days a part-day holiday takes a share
        of (their cuts are in ``special_days``)."""
        return self._named_days(DayNames(), years, lang, lambda day: day.shortened or day.part_day > 0)

    def working_weekend_days(self, years: Union[int, Iterable[int]], lang: Optional[str] = None) -> DayNames:
        """The weekend days of a year (or years) that are worked because a day off was moved
        (kind "transferred_work"), by date, with their names."""
        return self._named_days(DayNames(), years, lang, lambda day: day.kind == "transferred_work")

    def _named_days(self, out: DayNames, years: Union[int, Iterable[int]], lang: Optional[str],
                    keep: Callable[[DayInfo], bool]) -> DayNames:
        for year in _year_list(years):
            for day in self.special_days(f"{year:04d}-01-01", f"{year:04d}-12-31", lang):
                if keep(day):
                    out[day.date] = day.name
        return out

    def norm(self, year_or_start: Union[int, DateLike], end: Optional[DateLike] = None, *,
             hours: float = 40.0) -> Norm:
        """The working-time norm of a year (``norm(2024, hours=40)``) or of start .. end, for
        a week of ``hours``: working days x hours / working days of the week, less the hours
        of shortened days."""
        if isinstance(year_or_start, int):
            if end is not None:
                raise TypeError("norm(year) takes no end; give two dates for a period")
            year_or_start, end = f"{year_or_start:04d}-01-01", f"{year_or_start:04d}-12-31"
        elif end is None:
            raise TypeError("norm(start, end): the end is missing")
        return Norm(*self._norm(year_or_start, end, float(hours)))

    # ---- A market's sessions (a key that is no market raises ArgumentError) ----

    def sessions(self, start: DateLike, end: DateLike) -> "Sessions":
        """The sessions of start .. end, both included, as numpy arrays: ``day``
        (datetime64[D]), ``open``, ``close``, ``break_start``, ``break_end`` (datetime64[s],
        UTC; NaT on a day without trading, the break's NaT when there is none),
        ``early_close`` and ``late_open`` (bool)."""
        day, open_, close, break_start, break_end, flags = self._sessions(start, end)
        seconds = "datetime64[s]"
        return Sessions(day.astype("datetime64[D]"), open_.view(seconds), close.view(seconds),
                        break_start.view(seconds), break_end.view(seconds),
                        (flags & 2).astype(bool), (flags & 4).astype(bool))

    def is_open(self, t):
        """Whether the market is open (not in a break) at t: a datetime64, a datetime with a
        time zone, or an array of datetime64; an array answers with an array of bool."""
        instants, scalar = _instants(t)
        out = self._is_open(instants).reshape(instants.shape)
        return bool(out.reshape(-1)[0]) if scalar else out

    def market_state(self, t) -> "MarketState":
        """Why the market is open or closed at instant t: ``state`` is "open", "break",
        "before_open", "after_close", "closed_day" or "outside_data"; ``day`` the trading day
        whose session holds t, else the market's local day. An array of instants answers
        with arrays (in one call into the library): ``state`` of str, ``day`` of
        datetime64[D]; a NaT instant is "outside_data" on a NaT day."""
        import numpy as np

        instants, scalar = _instants(t)
        codes, days = self._states(instants)
        if scalar:
            day = int(days.reshape(-1)[0])
            return MarketState(_MARKET_STATES[int(codes.reshape(-1)[0])],
                               None if day == _NAT else _native.date_of_day_number(day))
        return MarketState(np.array(_MARKET_STATES)[codes].reshape(instants.shape),
                           days.view("datetime64[D]").reshape(instants.shape))

    def next_open(self, t):
        """The first session open strictly after t (arrays elementwise), datetime64[s] UTC."""
        return self._instant_step("next_open", t)

    def next_close(self, t):
        return self._instant_step("next_close", t)

    def prev_open(self, t):
        return self._instant_step("prev_open", t)

    def prev_close(self, t):
        return self._instant_step("prev_close", t)

    def trading_time(self, start, end):
        """The trading time from start to end (breaks and closed days left out) as
        timedelta64[s]; arrays elementwise."""
        import numpy as np

        a, scalar = _instants(start)
        b, _ = _instants(end)
        a, b = np.broadcast_arrays(a, b)
        out = self._trading_seconds(np.ascontiguousarray(a), np.ascontiguousarray(b)).view("timedelta64[s]")
        return out.reshape(-1)[0] if scalar and a.ndim == 0 else out.reshape(a.shape)

    def trading_minutes(self, start, end):
        """The trading minutes from start to end (float64; negative when end is before
        start), as trading_time counts them; arrays elementwise, NaT giving NaN."""
        import numpy as np

        seconds = np.asarray(self.trading_time(start, end))
        minutes = np.where(np.isnat(seconds), np.nan, seconds.view("int64") / 60.0)
        return float(minutes) if minutes.ndim == 0 else minutes

    def early_closes(self, year: int) -> List[datetime.date]:
        """The days of a year the market closes early."""
        return self._early_closes(int(year))

    def _instant_step(self, which: str, t):
        instants, scalar = _instants(t)
        out = self._step(which, instants).view("datetime64[s]")
        return out.reshape(-1)[0] if scalar else out.reshape(instants.shape)


class Sessions(NamedTuple):
    """A market's sessions day by day, as numpy arrays of one length."""

    day: "numpy.ndarray"  # noqa: F821
    open: "numpy.ndarray"  # noqa: F821
    close: "numpy.ndarray"  # noqa: F821
    break_start: "numpy.ndarray"  # noqa: F821
    break_end: "numpy.ndarray"  # noqa: F821
    early_close: "numpy.ndarray"  # noqa: F821
    late_open: "numpy.ndarray"  # noqa: F821


class MarketState(NamedTuple):
    """A market's state at an instant; of arrays, arrays of one shape."""

    state: "str | numpy.ndarray"  # noqa: F821
    day: "datetime.date | numpy.ndarray | None"  # noqa: F821


def _instants(t):
    """Instants as an int64 array of seconds since 1970 UTC, and whether one was given: a
    datetime64 (any unit, read as UTC), a datetime with a time zone, "2025-01-02T04:30Z" or
    an array of them. A naive datetime is refused: its zone is unknown."""
    import numpy as np

    if isinstance(t, datetime.datetime):
        if t.tzinfo is None or t.utcoffset() is None:
            raise ValueError("a datetime without a time zone names no instant: give tzinfo, or a datetime64 (UTC)")
        t = np.datetime64(t.astimezone(datetime.timezone.utc).replace(tzinfo=None), "s")
    elif isinstance(t, str):
        text = t[:-1] if t.endswith(("Z", "z")) else t
        if len(text) > 16 and text[-6] in "+-" and text[-3] == ":":
            t = datetime.datetime.fromisoformat(text)
            return _instants(t)
        t = np.datetime64(text, "s")
    array = np.asarray(t)
    if array.dtype.kind != "M":
        raise TypeError(f"an instant is a datetime64 or a datetime with a time zone, not {array.dtype}")
    # A copy: C-ordered, and a scalar stays 0-dimensional.
    return array.astype("datetime64[s]").view("int64").copy(order="C"), array.ndim == 0
