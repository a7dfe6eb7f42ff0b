#!/usr/bin/python3
"""Writes python-holidays' working days and days off of 2015-2026 for every country the
shipped data and python-holidays both have, as the test of data/README.md's list of
differences reads them (tests/data/check_readme_differences.py): python-holidays is not at
hand where the tests run.

One row per country and year: the week python-holidays keeps that year (seven 0/1, Monday
first), the days off on days that week works (`off`, MMDD) and the days worked that it
does not (`work`, MMDD).

Usage: snapshot.py VENDOR_DIR OUT_CSV [DATA_DIR]
"""
import csv
import datetime as dt
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from generate import load_vendor  # noqa: E402

YEARS = range(2015, 2027)


def shipped_countries(data_dir):
    keys = set()
    for source in ("production", "holidays", "world"):
        base = os.path.join(data_dir, source)
        for key in os.listdir(base) if os.path.isdir(base) else ():
            if "-" not in key and os.path.exists(os.path.join(base, key, "country.csv")):
                keys.add(key)
    return sorted(keys)


def year_row(ph, key, year):
    days = [dt.date(year, 1, 1) + dt.timedelta(n) for n in range((dt.date(year, 12, 31) - dt.date(year, 1, 1)).days + 1)]
    working = {d: ph.is_working_day(d) for d in days}
    # The week: a weekday is working when most of its days are.
    week = "".join("1" if 2 * sum(working[d] for d in days if d.weekday() == i) > sum(1 for d in days if d.weekday() == i)
                   else "0" for i in range(7))
    off = [d.strftime("%m%d") for d in days if week[d.weekday()] == "1" and not working[d]]
    work = [d.strftime("%m%d") for d in days if week[d.weekday()] == "0" and working[d]]
    return [key, year, week, " ".join(off), " ".join(work)]


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    vendor, out = sys.argv[1:3]
    data_dir = sys.argv[3] if len(sys.argv) == 4 else os.path.join(HERE, "..", "..", "data")
    holidays, _ = load_vendor(vendor)
    supported = holidays.list_supported_countries()
    rows = []
    for key in shipped_countries(data_dir):
        if key in supported:
            ph = holidays.country_holidays(key, years=YEARS)
            rows += [year_row(ph, key, y) for y in YEARS]
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["key", "year", "week", "off", "work"])
        w.writerows(rows)
    os.replace(tmp, out)
    print(f"{out}: {len(rows) // len(YEARS)} countries, python-holidays {holidays.__version__}")


if __name__ == "__main__":
    main()
