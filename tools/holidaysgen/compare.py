#!/usr/bin/python3
"""Counts, per country, the days of 2024-2026 on which the shipped text sources and
python-holidays (and Debian's python3-workalendar, where it has the country) disagree
about working day or day off.

The shipped side uses the library's model (data/tools/check_totals.py): the week pattern,
then the holiday rows, then the exceptions.

Usage: compare.py VENDOR_DIR DATA_DIR [--years 2024-2026] [--details KEY]
"""
import argparse
import datetime as dt
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "data", "tools"))
from check_totals import Country  # noqa: E402
from generate import load_vendor  # noqa: E402


def shipped(data_dir):
    keys = {}
    for source in ("production", "holidays", "world"):
        base = os.path.join(data_dir, source)
        if not os.path.isdir(base):
            continue
        for key in sorted(os.listdir(base)):
            if "-" not in key and os.path.exists(os.path.join(base, key, "country.csv")):
                keys.setdefault(key, Country(os.path.join(base, key)))
    return keys


def workalendar_for(key):
    try:
        from workalendar.registry import registry
    except ImportError:
        return None
    cls = registry.get(key)
    return cls() if cls else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("vendor")
    parser.add_argument("data")
    parser.add_argument("--years", default="2024-2026")
    parser.add_argument("--details")
    args = parser.parse_args()
    first, last = (int(y) for y in args.years.split("-"))
    holidays, _ = load_vendor(args.vendor)
    supported = holidays.list_supported_countries()
    days = [dt.date(first, 1, 1) + dt.timedelta(n)
            for n in range((dt.date(last, 12, 31) - dt.date(first, 1, 1)).days + 1)]
    both = agree = 0
    for key, c in shipped(args.data).items():
        if key not in supported:
            continue
        both += 1
        ph = holidays.country_holidays(key, years=range(first, last + 1))
        ours = {d: c.is_working(d, c.holiday_dates(d.year)) for d in days}
        diff = [d for d in days if ours[d] != ph.is_working_day(d)]
        wk = workalendar_for(key)
        wdiff = None
        if wk is not None:
            try:
                wdiff = [d for d in days if ours[d] != wk.is_working_day(d)]
            except Exception as e:  # a calendar of workalendar that cannot compute a year
                wdiff = f"error {type(e).__name__}"
        agree += not diff
        w = "" if wdiff is None else (f" workalendar {wdiff}" if isinstance(wdiff, str) else f" workalendar {len(wdiff)}")
        print(f"{key} {len(diff)}{w}")
        if args.details == key:
            for d in diff:
                print(f"  {d} {d.strftime('%a')} shipped {'work' if ours[d] else 'off'}; python-holidays {ph.get(d, '')!r}")
    print(f"{agree} of {both} countries agree with python-holidays on every day of {first}-{last}")


if __name__ == "__main__":
    main()
