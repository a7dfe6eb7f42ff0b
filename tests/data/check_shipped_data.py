#!/usr/bin/python3
"""Checks the shipped holiday sources (data/production, data/holidays, data/world) for what
the builder cannot know:
- a sub-region is off on every national day off of its country, unless its own rows say
  it works then (a `work` exception on that date);
- every holiday, exception and short-day row has a description in English and, where the
  country's languages do not include English, in one of them (data/world/languages.csv,
  written by tools/worldgen, and data/holidays/languages.csv for the countries
  date-holidays does not know, written by tools/holidaysgen);
- every key of data/holidays and data/production names its main own language
  (key_names.csv).
Reads the CSV files only. Exits 1 and names every problem.

Usage: check_shipped_data.py [DATA_DIR]
"""
import csv
import datetime as dt
import os
import sys


def rows(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


class Key:
    """One key's rows, classified day by day as the library does: the week, a holiday row
    makes the day off, a `work` exception makes it working, an `off` exception off."""

    def __init__(self, directory):
        self.dir = directory
        (c,) = rows(os.path.join(directory, "country.csv"))
        self.key, self.parent, self.week = c["key"], c["parent"], c["week"]
        self.holidays = rows(os.path.join(directory, "holidays.csv"))
        self.exceptions = {dt.date.fromisoformat(e["date"][:10]): e
                           for e in rows(os.path.join(directory, "exceptions.csv"))}
        self.short = rows(os.path.join(directory, "short_days.csv"))
        self.key_names = rows(os.path.join(directory, "key_names.csv"))
        self.weeks = [(dt.date.fromisoformat(w["from"]), dt.date.fromisoformat(w["to"]), w["week"])
                      for w in rows(os.path.join(directory, "weeks.csv"))]
        self.texts = {}
        for n in rows(os.path.join(directory, "names.csv")):
            self.texts.setdefault(n["name"], {})[n["lang"]] = n["text"]
        cover = rows(os.path.join(directory, "coverage.csv"))
        self.years = (range(int(cover[0]["first"]), int(cover[0]["last"]) + 1) if cover
                      else range(2000, 2041))
        self._by_year = {}

    def holiday_dates(self, year):
        if year not in self._by_year:
            self._by_year[year] = {(int(h["month"]), int(h["day"])) for h in self.holidays
                                   if int(h["from"]) <= year <= int(h["to"])}
        return self._by_year[year]

    def week_works(self, d):
        """By the week in force that day: a row of weeks.csv, else the country row's."""
        week = next((w for first, last, w in self.weeks if first <= d <= last), self.week)
        return week[d.weekday()] == "1"

    def is_working(self, d):
        e = self.exceptions.get(d)
        if e is not None:
            return e["kind"] == "work"
        return self.week_works(d) and (d.month, d.day) not in self.holiday_dates(d.year)

    def days(self):
        for y in self.years:
            d = dt.date(y, 1, 1)
            while d.year == y:
                yield d
                d += dt.timedelta(days=1)


def load(data_dir):
    keys = {}
    for source in ("production", "holidays", "world"):
        base = os.path.join(data_dir, source)
        for name in sorted(os.listdir(base)) if os.path.isdir(base) else ():
            if os.path.exists(os.path.join(base, name, "country.csv")):
                keys[name] = Key(os.path.join(base, name))
    return keys


def national_days_kept(keys):
    problems = []
    days_off = {}  # nation -> its days off on days its week works
    for k in keys.values():
        if k.parent == "root":
            continue
        nation = keys[k.key.split("-")[0]]
        if nation.key not in days_off:
            days_off[nation.key] = [d for d in nation.days()
                                    if nation.week_works(d) and not nation.is_working(d)]
        lost = [d for d in days_off[nation.key] if d.year in k.years and k.is_working(d)
                and k.exceptions.get(d, {}).get("kind") != "work"]
        if lost:
            problems.append(f"{k.key}: works on {len(lost)} national day(s) off of {nation.key} "
                            f"without a `work` row, first {lost[0]}")
    return problems


def base(lang):
    return lang.split("-")[0]


def names_complete(keys, languages):
    problems = []
    for k in keys.values():
        langs = {base(l) for l in languages.get(k.key.split("-")[0], ["en"])}
        local = set() if "en" in langs else langs  # English is one of the country's own
        described = ([("holidays.csv", r) for r in k.holidays]
                     + [("exceptions.csv", r) for r in k.exceptions.values()]
                     + [("short_days.csv", r) for r in k.short])
        lacking = {}
        for file, r in described:
            have = {base(l) for l in k.texts.get(r["name"], {})}
            missing = ([] if "en" in have else ["English"]) + \
                ([] if not local or have & local else ["/".join(sorted(local))])
            for m in missing:
                lacking.setdefault((file, m), []).append(r["id"])
        for (file, m), ids in sorted(lacking.items()):
            problems.append(f"{k.dir}/{file}: {len(ids)} row(s) without a name in {m}, "
                            f"first {ids[0]}")
    return problems


def own_languages_named(keys, data_dir):
    """Every key of the generated and hand-kept sources names its main own language (the
    library names its days in it when the language asked has none)."""
    problems = []
    for k in keys.values():
        if os.path.basename(os.path.dirname(k.dir)) == "world":
            continue  # worldgen's keys: the library judges their language by their names
        main = [r for r in k.key_names if r["own"] == "1"]
        if len(main) != 1:
            problems.append(f"{k.dir}/key_names.csv: {len(main)} main own language(s), wanted 1")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    keys = load(data_dir)
    languages = {r["key"]: r["languages"].split()
                 for source in ("world", "holidays")  # holidays/: the countries date-holidays lacks
                 for r in rows(os.path.join(data_dir, source, "languages.csv"))}
    problems = national_days_kept(keys) + names_complete(keys, languages) + own_languages_named(keys, data_dir)
    for p in problems:
        print(p)
    print(f"{len(keys)} keys: {'FAILED' if problems else 'ok'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
