"""A key's working weeks by date, from python-holidays' weekend history (its `_get_weekend`
of each day), and the weeks kept by hand where python-holidays has them wrong
(weeks.csv beside this file)."""
import datetime as dt
import os

from rows import read_csv

HERE = os.path.dirname(os.path.abspath(__file__))
# python-holidays' histories reach back to the 1930s (Thailand); before this day the key
# keeps its earliest week.
SCAN_FROM = dt.date(1900, 1, 1)
ONE_DAY = dt.timedelta(days=1)


def pattern(weekend):
    """Seven 0/1, Monday first, from python-holidays' set of weekend days."""
    return "".join("0" if i in weekend else "1" for i in range(7))


def history(obj, last):
    """(today's week, the earlier weeks [(from, to, week)], odd days {date: "off" | "work"})
    of one python-holidays calendar, scanned day by day up to `last`. A weekend that holds
    for less than a week (Taiwan's second and fourth Saturdays until 2000) is not a week
    of its own: its days are days off (or worked) within the week around them."""
    from holidays.holiday_base import HolidayBase
    if type(obj)._get_weekend is HolidayBase._get_weekend:
        return pattern(obj.weekend), [], {}
    runs = []  # [from, to, weekend]
    d = SCAN_FROM
    while d <= last:
        weekend = frozenset(obj._get_weekend(d))
        if runs and runs[-1][2] == weekend:
            runs[-1][1] = d
        else:
            runs.append([d, d, weekend])
        d += ONE_DAY
    weeks, odd = [], {}
    for first, to, weekend in runs:
        if (to - first).days >= 6 or not weeks:
            if weeks and weeks[-1][2] == weekend:
                weeks[-1][1] = to
            else:
                weeks.append([first, to, weekend])
            continue
        around = weeks[-1]
        around[1] = to
        day = first
        while day <= to:
            if (day.weekday() in weekend) != (day.weekday() in around[2]):
                odd[day] = "off" if day.weekday() in weekend else "work"
            day += ONE_DAY
    today = pattern(weeks[-1][2])
    return today, [(a, b, pattern(w)) for a, b, w in weeks[:-1]], odd


def kept_by_hand():
    """key -> [(from, to, week)] of weeks.csv: they replace python-holidays' history."""
    out = {}
    for r in read_csv(os.path.join(HERE, "weeks.csv")):
        out.setdefault(r["key"], []).append(
            (dt.date.fromisoformat(r["from"]), dt.date.fromisoformat(r["to"]), r["week"]))
    return out
