#!/usr/bin/python3
"""Recounts, per country, the days of 2024-2026 and of 2015-2023 on which the shipped data
and python-holidays (its days as tools/holidaysgen/snapshot.py wrote them) disagree about
working day or day off, and compares the counts with the table of differences in
data/README.md and with its sentence on how many countries agree. Exits 1 when a country
differs that the table does not list, when the table lists one that agrees, or when a
count or the sentence is off, so that the text cannot drift from the data.

Usage: check_readme_differences.py [DATA_DIR] [SNAPSHOT_CSV]
"""
import csv
import datetime as dt
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from check_shipped_data import load  # noqa: E402

PERIODS = ((2024, 2026), (2015, 2023))
TABLE_HEADING = "## Agreement with python-holidays"


def python_holidays_working(snapshot):
    """key -> date -> working, for the snapshot's years."""
    out = {}
    with open(snapshot, encoding="utf-8", newline="") as f:
        for r in csv.DictReader(f):
            year = int(r["year"])
            off = {dt.date(year, int(t[:2]), int(t[2:])) for t in r["off"].split()}
            work = {dt.date(year, int(t[:2]), int(t[2:])) for t in r["work"].split()}
            days = out.setdefault(r["key"], {})
            d = dt.date(year, 1, 1)
            while d.year == year:
                days[d] = d in work if r["week"][d.weekday()] == "0" else d not in off
                d += dt.timedelta(days=1)
    return out


def recount(keys, ph):
    """key -> (days apart in the first period, in the second) for the countries both have."""
    counts = {}
    for key, days in ph.items():
        ours = keys[key]
        counts[key] = tuple(sum(1 for d, w in days.items() if a <= d.year <= b and ours.is_working(d) != w)
                            for a, b in PERIODS)
    return counts


def readme_table(text):
    """key -> (count, count) of the table after TABLE_HEADING, and the agreement sentence's
    numbers [(agree, of), (agree, of)]."""
    section = text[text.index(TABLE_HEADING):]
    section = section[:section.find("\n## ", 1)] if "\n## " in section[1:] else section
    table = {}
    for line in section.splitlines():
        m = re.match(r"\|\s*([A-Z]{2})\s*\|\s*(\d+)\s*\|\s*(\d+)\s*\|", line)
        if m:
            table[m.group(1)] = (int(m.group(2)), int(m.group(3)))
    sentence = [(int(a), int(b)) for a, b in re.findall(r"(\d+) of (\d+) countries agree", section)]
    return table, sentence


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data")
    snapshot = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "python_holidays_days.csv")
    counts = recount(load(data_dir), python_holidays_working(snapshot))
    with open(os.path.join(data_dir, "README.md"), encoding="utf-8") as f:
        table, sentence = readme_table(f.read())
    problems = []
    for key, got in sorted(counts.items()):
        if any(got) and key not in table:
            problems.append(f"{key} differs on {got[0]} day(s) of 2024-2026 and {got[1]} of 2015-2023; "
                            "data/README.md does not say why")
        elif key in table and table[key] != got:
            problems.append(f"{key}: data/README.md says {table[key][0]} and {table[key][1]} day(s), "
                            f"the data gives {got[0]} and {got[1]}")
    problems += [f"{key}: in data/README.md's table but not a country both have" for key in table if key not in counts]
    agree = [(sum(1 for c in counts.values() if not c[i]), len(counts)) for i in range(len(PERIODS))]
    if sentence != agree:
        problems.append(f"data/README.md says {sentence} countries agree; the data gives {agree}")
    for p in problems:
        print(p)
    print(f"{len(counts)} countries; agree: {agree[0][0]} (2024-2026), {agree[1][0]} (2015-2023): "
          f"{'FAILED' if problems else 'ok'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
