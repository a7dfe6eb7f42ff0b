"""Shortened pre-holiday days of the countries whose labour codes cut the working day before
a non-working holiday by one hour (Belarus, Ukraine, Uzbekistan; Russia's are kept by hand).

The rule, checked against the yearly 40-hour norms the governments publish
(data/README.md names them):
- the working day immediately before a holiday is one hour shorter;
- when that day is itself moved off by a transfer, the Saturday worked in its place is the
  shortened day (the worked Saturday keeps the hours of the day it stands in for);
- a day off before a holiday (a weekend, another holiday) shortens nothing.
The years run from FIRST_YEAR to the last year the government has decreed transfers for.
"""
import datetime as dt
import inspect
import sys

# Key -> hours cut; the countries whose labour code has the rule.
HOURS_CUT = {"BY": 1, "UA": 1, "UZ": 1}
FIRST_YEAR = 2013


def decreed_moves(obj):
    """{day moved off: the Saturday worked for it} and the last decreed year, from the
    country's table of decreed days in python-holidays (special_public_holidays)."""
    module = sys.modules[type(obj).__module__]
    moves, last = {}, None
    for _, cls in inspect.getmembers(module, inspect.isclass):
        table = getattr(cls, "special_public_holidays", None)
        if not isinstance(table, dict):
            continue
        for year, entries in table.items():
            last = year if last is None else max(last, year)
            if entries and not isinstance(entries[0], tuple):
                entries = (entries,)
            for e in entries:
                # (month, day, from month, from day[, from year]): a day off moved from a Saturday
                if len(e) >= 4 and all(isinstance(x, int) for x in e[:4]):
                    moves[dt.date(year, e[0], e[1])] = dt.date(e[4] if len(e) > 4 else year, e[2], e[3])
    return moves, last


def shortened_days(holiday_dates, is_working, moves, first, last):
    """The shortened days of the years first..last under the rule above."""
    days = set()
    day, end = dt.date(first, 1, 1), dt.date(last, 12, 31)
    while day <= end:
        eve, day = day, day + dt.timedelta(days=1)
        if day not in holiday_dates or eve in holiday_dates:
            continue
        if is_working(eve):
            days.add(eve)
        elif eve in moves and is_working(moves[eve]):
            days.add(moves[eve])
    return sorted(days)

