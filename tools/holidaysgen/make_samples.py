#!/usr/bin/python3
"""Rewrites the rows of the sample table (tests/data/world_samples_2024.csv) whose keys
tools/holidaysgen generates, with 2024's working days and days off as python-holidays
itself counts them (its weekend, holidays and weekend workdays), not the generated text.

Usage: make_samples.py VENDOR_DIR SAMPLES_CSV
"""
import csv
import datetime as dt
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from generate import load_vendor, read_csv  # noqa: E402


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    vendor, path = sys.argv[1:]
    holidays, _ = load_vendor(vendor)
    ours = {r["key"] for r in read_csv(os.path.join(HERE, "countries.csv"))}
    rows = read_csv(path)
    for r in rows:
        if r["key"] not in ours:
            continue
        h = holidays.country_holidays(r["key"], years=2024)
        r["week"] = "".join("0" if i in h.weekend else "1" for i in range(7))
        days = [dt.date(2024, 1, 1) + dt.timedelta(n) for n in range(366)]
        work = sum(h.is_working_day(d) for d in days)
        r["expected_workdays"], r["expected_daysoff"] = work, 366 - work
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(rows[0]), lineterminator="\n")
        w.writeheader()
        w.writerows(rows)


if __name__ == "__main__":
    main()
