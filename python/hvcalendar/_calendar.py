"""One key's calendar: working days, moves, holidays and norms."""

from __future__ import annotations

import datetime
import os
from typing import Dict, Iterable, List, NamedTuple, Optional, Sequence, Union

from . import _native
from ._database import Database, PathLike, default_database

# A date wherever one is asked: datetime.date, numpy.datetime64 or "YYYY-MM-DD".
DateLike = Union[datetime.date, str, "numpy.datetime64"]  # noqa: F821

# The library's names, in its order: "following", "modified_following", ...; "working",
# "weekend", "holiday", "transferred_off", "transferred_work".
CONVENTIONS = tuple(_native.conventions())
DAY_KINDS = tuple(_native.day_kinds())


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


class Holidays(Dict[datetime.date, str]):
    """Holiday names by datetime.date; lookups also take numpy.datetime64 and "YYYY-MM-DD"."""

    def __contains__(self, d: object) -> bool:
        return dict.__contains__(self, _as_date(d))

    def __getitem__(self, d: DateLike) -> str:
        return dict.__getitem__(self, _as_date(d))

    def get(self, d: DateLike, default: Optional[str] = None) -> Optional[str]:  # type: ignore[override]
        """The name of a holiday on d, else default."""
        return dict.get(self, _as_date(d), default)


def _as_date(d: object) -> datetime.date:
    if type(d) is datetime.date:
        return d
    return _native.date_of_day_number(_native.day_number(d))


def _week_text(week: Union[str, Sequence[object], None]) -> Optional[str]:
    if week is None or isinstance(week, str):
        return week
    return "".join("1" if w else "0" for w in week)


class Calendar(_native.CalendarBase):
    """The working days of a country ("RU") or region ("DE-BY"): a key in any case, or the
    country's or region's name ("Russia", "bavaria"; see Database.find_key).

    ``db`` is a Database or a path (default: the shipped database). ``week`` replaces the
    key's working week: "1111100" or 7 flags, Monday first. ``lang`` names holidays
    (default: English, else the country's language). Dates may be datetime.date,
    numpy.datetime64 or "YYYY-MM-DD". An unknown key raises UnknownKeyError (a KeyError)
    naming the closest keys; a question beyond the years of the key's data warns with
    OutsideDataWarning. Conventions are named as the library names them
    ("modified_following"; see CONVENTIONS), in any case and with '-', '_' or ' ' between
    words; "forward" and "backward" are following and preceding.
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
        super().__init__(db._native, key, _week_text(week))
        self.database = db
        self.lang = lang or ""
        info = self._info()
        self.key: str = info[0]
        self.name: str = info[1]
        self.coverage = Coverage(info[2], info[3])
        self.first_day_of_week: int = info[4]
        self.week: str = info[5]
        self.has_short_days: bool = info[6]

    def __repr__(self) -> str:
        return f"hvcalendar.Calendar({self.key!r})"

    def counts(self, start: DateLike, end: DateLike) -> Counts:
        """Calendar days, working days, days off, holidays and whole weeks of start .. end,
        both included (all zero when end is before start)."""
        return Counts(*self._counts(start, end))

    def special_days(self, start: DateLike, end: DateLike, lang: Optional[str] = None) -> List[DayInfo]:
        """Every day of start .. end that is not a plain day of its week: holidays,
        transfers, shortened and part-day days, with names in ``lang``."""
        rows = self._special_days(start, end, self.lang if lang is None else lang)
        return [DayInfo(*r) for r in rows]

    def holidays(self, years: Union[int, Iterable[int]], lang: Optional[str] = None) -> Holidays:
        """The holidays and transferred days off of a year (or years), by date, like
        python-holidays: ``cal.holidays(2025)[date(2025, 1, 1)]``."""
        out = Holidays()
        for year in [years] if isinstance(years, int) else sorted(years):
            for day in self.special_days(f"{year:04d}-01-01", f"{year:04d}-12-31", lang):
                if day.kind in ("holiday", "transferred_off"):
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
