#!/usr/bin/env python3
"""Count the working days and days off of each year of the production calendars.

Reads the country directories of a holiday source (default: data/production next
to this script's parent), classifies every day of a year with the plain model the
library uses, prints the totals per country and year and compares them with the
official totals below. Exits 1 when a total differs or the data looks wrong.

It also sums each year's norm of working time for a 40-hour week (8 hours a working day
less the hours of the shortened days) and compares it with the official norms.

Model, day by day: the week in force (weeks.csv, else the country row's); a recurring holiday on a working
day makes it a day off; a `work` exception makes the day a working day; an `off`
exception makes it a day off.

Usage: check_totals.py [SOURCE_DIR] [--years FROM-TO]
"""
import argparse
import csv
import datetime as dt
import os
import sys

# Official totals for a five-day week: year -> (working days, days off).
EXPECTED = {
    "RU": {
        2005: (248, 117), 2006: (248, 117), 2007: (249, 116), 2008: (250, 116),
        2009: (249, 116), 2010: (249, 116), 2011: (248, 117), 2012: (249, 117),
        2013: (247, 118), 2014: (247, 118), 2015: (247, 118), 2016: (247, 119),
        2017: (247, 118), 2018: (247, 118), 2019: (247, 118), 2020: (248, 118),
        2021: (247, 118), 2022: (247, 118), 2023: (247, 118), 2024: (248, 118),
        2025: (247, 118), 2026: (247, 118),
    },
}

# Official norms of working time in hours for a 40-hour week: year -> hours, that is
# 8 hours a working day less the hours of the shortened days (short_days.csv).
EXPECTED_HOURS = {
    "RU": {
        2013: 1970, 2014: 1970, 2015: 1971, 2016: 1974, 2017: 1973, 2018: 1970,
        2019: 1970, 2020: 1979, 2021: 1972, 2022: 1973, 2023: 1973, 2024: 1979,
        2025: 1972,
    },
}

# Languages every holiday and exception row must be described in.
REQUIRED_LANGS = ("ru", "en")


def read_rows(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", newline="") as f:
        return [(n, row) for n, row in enumerate(csv.DictReader(f), start=2)
                if any(v.strip() for v in row.values() if v)]


class Country:
    def __init__(self, directory):
        self.dir = directory
        self.errors = []
        (_, c), = read_rows(os.path.join(directory, "country.csv"))
        self.key = c["key"]
        self.week = [ch == "1" for ch in c["week"]]
        self.weeks = [(dt.date.fromisoformat(r["from"]), dt.date.fromisoformat(r["to"]), [ch == "1" for ch in r["week"]])
                      for _, r in read_rows(os.path.join(directory, "weeks.csv"))]
        self.holidays = [(int(r["day"]), int(r["month"]), int(r["from"]), int(r["to"]), r["id"], r["name"])
                         for _, r in read_rows(os.path.join(directory, "holidays.csv"))]
        self.exceptions = {}
        self.paid = set()
        for line, r in read_rows(os.path.join(directory, "exceptions.csv")):
            day = dt.date.fromisoformat(r["date"][:10])
            if day in self.exceptions:
                self.error("exceptions.csv", line, f"second exception on {day}")
            if r["kind"] == "paid_non_working":
                # Days off with pay by decree: the production calendar counts them as worked,
                # and so do the totals and norms checked here.
                self.paid.add(day)
                continue
            if r["kind"] not in ("work", "off"):
                self.error("exceptions.csv", line, f"unknown kind {r['kind']!r}")
            self.exceptions[day] = (r["kind"], r["id"], r["name"])
        self.short_days = {}
        for line, r in read_rows(os.path.join(directory, "short_days.csv")):
            day = dt.date.fromisoformat(r["date"])
            self.short_days[day] = (float(r["hours"]) if r["kind"] == "shortened" else 0.0, r["id"], r["name"])
        self.langs = {}
        for _, r in read_rows(os.path.join(directory, "names.csv")):
            self.langs.setdefault(r["name"], set()).add(r["lang"])

    def error(self, file, line, text):
        self.errors.append(f"{os.path.join(self.dir, file)}:{line}: {text}")

    def ids(self):
        return [h[4] for h in self.holidays] + [e[1] for e in self.exceptions.values()]

    def check_names(self):
        rows = [("holidays.csv", h[4], h[5]) for h in self.holidays]
        rows += [("exceptions.csv", e[1], e[2]) for e in self.exceptions.values()]
        rows += [("short_days.csv", d[1], d[2]) for d in self.short_days.values()]
        for file, row_id, name in rows:
            missing = [lang for lang in REQUIRED_LANGS if lang not in self.langs.get(name, set())]
            if missing:
                self.error(file, row_id, f"name {name!r} lacks {', '.join(missing)}")

    def holiday_dates(self, year):
        return {(d, m) for d, m, first, last, _, _ in self.holidays if first <= year <= last}

    def week_says_working(self, day):
        """By the week in force that day: a row of weeks.csv, else the country row's."""
        week = next((w for first, last, w in self.weeks if first <= day <= last), self.week)
        return week[day.weekday()]

    def is_working(self, day, holidays):
        working = self.week_says_working(day)
        if working and (day.day, day.month) in holidays:
            working = False
        kind = self.exceptions.get(day, (None,))[0]
        if kind == "work":
            working = True
        elif kind == "off":
            working = False
        return working

    def check_exceptions_matter(self):
        """An exception that leaves its day as it was is almost always a typo in the date."""
        for day, (kind, row_id, _) in sorted(self.exceptions.items()):
            before = self.week_says_working(day) and (day.day, day.month) not in self.holiday_dates(day.year)
            if before == (kind == "work"):
                self.error("exceptions.csv", row_id, f"{day} is already a {'working day' if before else 'day off'}")

    def check_short_days_work(self):
        """A shortened day is a working day; one on a day off is a wrong date."""
        for day, (_, row_id, _) in sorted(self.short_days.items()):
            if not self.is_working(day, self.holiday_dates(day.year)):
                self.error("short_days.csv", row_id, f"{day} is a day off")

    def norm_hours(self, year, working):
        cut = sum(h for d, (h, _, _) in self.short_days.items() if d.year == year)
        return working * 8 - cut

    def totals(self, year):
        holidays = self.holiday_dates(year)
        day, end = dt.date(year, 1, 1), dt.date(year, 12, 31)
        working = 0
        while day <= end:
            working += self.is_working(day, holidays)
            day += dt.timedelta(days=1)
        return working, (end - dt.date(year, 1, 1)).days + 1 - working

    def years(self):
        years = {d.year for d in self.exceptions} | set(EXPECTED.get(self.key, {}))
        if not years:  # no transfers: the years of the movable holidays
            years = {first for _, _, first, last, _, _ in self.holidays if first == last}
        return sorted(years)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", nargs="?", default=os.path.join(here, "..", "production"))
    parser.add_argument("--years", help="FROM-TO: print these years instead of the covered ones")
    args = parser.parse_args()

    countries = [Country(os.path.join(args.source, d)) for d in sorted(os.listdir(args.source))
                 if os.path.exists(os.path.join(args.source, d, "country.csv"))]
    problems = []
    seen = {}
    for c in countries:
        for row_id in c.ids():
            if row_id in seen:
                problems.append(f"{c.key}: id {row_id} also in {seen[row_id]}")
            seen[row_id] = c.key
            if len(row_id) > 40:
                problems.append(f"{c.key}: id {row_id} is longer than 40 characters")
        c.check_names()
        c.check_exceptions_matter()
        c.check_short_days_work()
        problems += c.errors

    for c in countries:
        expected = EXPECTED.get(c.key, {})
        if args.years:
            first, last = (int(y) for y in args.years.split("-"))
            years = range(first, last + 1)
        else:
            years = c.years()
        hours = EXPECTED_HOURS.get(c.key, {})
        print(f"{c.key}: year working off hours(40h week)")
        for year in years:
            got = c.totals(year)
            norm = c.norm_hours(year, got[0])
            want = expected.get(year)
            mark = "" if want is None else ("  ok" if got == want else f"  EXPECTED {want[0]} {want[1]}")
            if want is not None and got != want:
                problems.append(f"{c.key} {year}: {got[0]} working, {got[1]} off; official {want[0]}, {want[1]}")
            want_hours = hours.get(year)
            if want_hours is not None:
                mark += "  hours ok" if norm == want_hours else f"  HOURS EXPECTED {want_hours}"
                if norm != want_hours:
                    problems.append(f"{c.key} {year}: norm {norm:g} h; official {want_hours} h")
            print(f"{c.key}: {year} {got[0]} {got[1]} {norm:g}{mark}")

    for p in problems:
        print(p, file=sys.stderr)
    print(f"{'FAILED' if problems else 'all totals match'}: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
