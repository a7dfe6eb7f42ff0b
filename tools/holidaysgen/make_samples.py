#!/usr/bin/python3
"""Rewrites the rows of the sample table (tests/data/world_samples_2024.csv) whose keys
tools/holidaysgen generates, adding one for each country of new_countries.csv: a country with 2024's working days and days off as
python-holidays itself counts them (its weekend, holidays and weekend workdays), not the
generated text; a sub-region, which no one source holds whole, counted day by day over its
generated rows (data/tools/check_totals.py's model).

Usage: make_samples.py VENDOR_DIR SAMPLES_CSV [DATA_DIR]
"""
import csv
import datetime as dt
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "data", "tools"))
from check_totals import Country  # noqa: E402
from generate import load_vendor, read_csv  # noqa: E402


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    vendor, path = sys.argv[1:3]
    data_dir = sys.argv[3] if len(sys.argv) == 4 else os.path.join(HERE, "..", "..", "data")
    holidays, _ = load_vendor(vendor)
    ours = {r["key"] for r in read_csv(os.path.join(HERE, "countries.csv"))}
    new = sorted(r["key"] for r in read_csv(os.path.join(HERE, "new_countries.csv")))
    ours.update(new)
    rows = read_csv(path)
    listed = {r["key"] for r in rows}
    # The countries date-holidays does not know get a row each (the compatibility exports
    # count them with the caller's week, python-holidays' of 2024).
    rows += [{"key": k} for k in new if k not in listed]
    days = [dt.date(2024, 1, 1) + dt.timedelta(n) for n in range(366)]
    for r in rows:
        if r["key"].split("-")[0] not in ours:
            continue
        if "-" in r["key"]:
            c = Country(os.path.join(data_dir, "holidays", r["key"]))
            r["week"] = "".join("1" if w else "0" for w in c.week)
            work = c.totals(2024)[0]
        else:
            h = holidays.country_holidays(r["key"], years=2024)
            r["week"] = "".join("0" if i in h.weekend else "1" for i in range(7))
            work = sum(h.is_working_day(d) for d in days)
        r["expected_workdays"], r["expected_daysoff"] = work, 366 - work
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(rows[0]), lineterminator="\n")
        w.writeheader()
        w.writerows(rows)


if __name__ == "__main__":
    main()
