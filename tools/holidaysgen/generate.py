#!/usr/bin/python3
"""Writes data/holidays/: the public holidays of the countries listed in countries.csv, from
python-holidays (pinned: the vendored copy named by --vendor, version checked), with the
names date-holidays gives the same dates (data/world/ as worldgen last wrote it).

Runs only when the data is regenerated, never in the build. Needs Debian's python3-dateutil
and gettext's msgfmt. See README.md beside this file.

Usage: generate.py VENDOR_DIR DATA_DIR [WORLD_DIR]
  DATA_DIR gets holidays/; WORLD_DIR (default DATA_DIR/world) is a worldgen output that
  holds the listed keys too (WORLDGEN_ALL=1), for their country rows and date-holidays names.
"""
import csv
import datetime as dt
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import preholiday

PINNED = "0.102"
FIRST, LAST = 2000, 2040
HERE = os.path.dirname(os.path.abspath(__file__))

# Entries of python-holidays that move or add a day off rather than name a holiday date.
MOVED = re.compile(r"substituted|observed|in lieu|day off|bridge|additional|special", re.I)


def load_vendor(vendor):
    """A scratch copy of the package with its translations compiled; imported from there."""
    scratch = tempfile.mkdtemp(prefix="holidaysgen.")
    copy = os.path.join(scratch, "python-holidays")
    shutil.copytree(vendor, copy)
    pos = [os.path.join(d, f) for d, _, fs in os.walk(os.path.join(copy, "holidays", "locale"))
           for f in fs if f.endswith(".po")]
    with ThreadPoolExecutor(6) as pool:
        list(pool.map(lambda p: subprocess.run(["msgfmt", "-o", p[:-3] + ".mo", p], check=True), pos))
    sys.path.insert(0, copy)
    import holidays
    if holidays.__version__ != PINNED:
        sys.exit(f"python-holidays {holidays.__version__} found, {PINNED} pinned")
    return holidays, scratch


def lang_code(locale):
    """python-holidays locale to the source format's language code; en_US is plain English."""
    return "en" if locale == "en_US" else locale.replace("_", "-")


def read_csv(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def world_names(world_dir):
    """(year, month, day) -> {lang: text} from the date-holidays rows of one key."""
    texts = {}
    for n in read_csv(os.path.join(world_dir, "names.csv")):
        texts.setdefault(n["name"], {})[n["lang"]] = n["text"]
    by_date = {}
    for h in read_csv(os.path.join(world_dir, "holidays.csv")):
        for y in range(int(h["from"]), int(h["to"]) + 1):
            by_date[(y, int(h["month"]), int(h["day"]))] = texts.get(h["name"], {})
    for e in read_csv(os.path.join(world_dir, "exceptions.csv")):
        d = dt.date.fromisoformat(e["date"][:10])
        by_date.setdefault((d.year, d.month, d.day), texts.get(e["name"], {}))
    return by_date


def slug(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")[:32] or "holiday"


class Names:
    """Name keys per distinct set of texts, readable after the English text."""

    def __init__(self):
        self.keys, self.rows = {}, []

    def key(self, texts):
        frozen = tuple(sorted(texts.items()))
        if frozen not in self.keys:
            stem = slug(texts["en"])
            k, n = stem, 2
            while k in self.keys.values():
                k, n = f"{stem}-{n}", n + 1
            self.keys[frozen] = k
            # English first, then the rest in code order
            for lang in sorted(texts, key=lambda l: (l != "en", l)):
                self.rows.append([k, lang, texts[lang]])
        return self.keys[frozen]


def country_days(holidays, key):
    """date -> {lang: name}, the weekend days worked, and the half days, FIRST..LAST."""
    cls = holidays.country_holidays(key, years=FIRST)
    langs = [l for l in (cls.supported_languages or ()) if l]
    years = range(FIRST, LAST + 1)
    base = holidays.country_holidays(key, years=years, language="en_US" if "en_US" in langs else None)
    days = {d: {"en": name} for d, name in base.items()}
    for locale in langs:
        if locale == "en_US":
            continue
        for d, name in holidays.country_holidays(key, years=years, language=locale).items():
            if d in days:
                days[d][lang_code(locale)] = name
    workdays = sorted(d for d in getattr(base, "weekend_workdays", ()) if FIRST <= d.year <= LAST)
    half = {}
    if "half_day" in (cls.supported_categories or ()):
        half = dict(holidays.country_holidays(key, years=years, categories=("half_day",),
                                              language="en_US" if "en_US" in langs else None))
    return days, workdays, half, cls


def preholiday_rows(holidays, key, days, week, exceptions, cls, names):
    """short_days.csv rows of the shortened pre-holiday days, where the labour code has them."""
    if key not in preholiday.HOURS_CUT:
        return []
    holiday_dates = {d for d in days if not MOVED.search(days[d]["en"])}
    kinds = {d: kind for d, kind, _ in exceptions}

    def is_working(d):
        if d in kinds:
            return kinds[d] == "work"
        return week[d.weekday()] == "1" and d not in holiday_dates

    moves, last = preholiday.decreed_moves(holidays.country_holidays(key))
    langs = {lang_code(l) for l in (cls.supported_languages or ())}
    name = names.key({lang: t for lang, t in preholiday.NAMES.items() if lang == "en" or lang in langs})
    hours = preholiday.HOURS_CUT[key]
    return [(d, "shortened", str(hours), "", name)
            for d in preholiday.shortened_days(holiday_dates, is_working, moves, preholiday.FIRST_YEAR, last)]


def write_country(holidays, key, world_dir, out_dir):
    days, workdays, half, cls = country_days(holidays, key)
    world = os.path.join(world_dir, key)
    os.makedirs(os.path.join(out_dir, key))
    # The country row of date-holidays (name, first day), with python-holidays' weekend of
    # the middle year (its weekend can change over the years; the format has one pattern).
    row = read_csv(os.path.join(world, "country.csv"))[0]
    weekend = holidays.country_holidays(key, years=(FIRST + LAST) // 2).weekend
    week = "".join("0" if i in weekend else "1" for i in range(7))
    with open(os.path.join(out_dir, key, "country.csv"), "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["key", "parent", "name", "first_day", "week"])
        w.writerow([key, row["parent"], row["name"], row["first_day"], week])
    by_date = world_names(world)
    names = Names()
    runs, exceptions, moved_years = [], [], set()
    for d in sorted(days):
        texts = dict(by_date.get((d.year, d.month, d.day), {}))
        texts.update(days[d])  # python-holidays wins where both name a language
        name = names.key(texts)
        if MOVED.search(days[d]["en"]):
            moved_years.add(d.year)
            if week[d.weekday()] == "1":  # elsewhere it changes nothing
                exceptions.append((d, "off", name))
            continue
        last = next((r for r in runs if r[0] == (d.month, d.day) and r[2] == d.year - 1 and r[3] == name), None)
        if last:
            last[2] = d.year
        else:
            runs.append([(d.month, d.day), d.year, d.year, name])
    work_name = names.key({"en": "Working day (a day off moved)"})
    for d in workdays:
        moved_years.add(d.year)
        exceptions.append((d, "work", work_name))
    exceptions.sort()
    runs.sort(key=lambda r: (r[0], r[1]))
    short = [(d, "part-day", "", "0.5", names.key({"en": n}))
             for d, n in sorted(half.items()) if week[d.weekday()] == "1" and d not in days]
    short += preholiday_rows(holidays, key, days, week, exceptions, cls, names)
    short.sort()

    def write(file, header, rows):
        if rows:
            with open(os.path.join(out_dir, key, file), "w", encoding="utf-8", newline="") as f:
                w = csv.writer(f, lineterminator="\n")
                w.writerow(header)
                w.writerows(rows)

    write("holidays.csv", ["id", "day", "month", "from", "to", "type", "name"],
          [[f"{key}-P-{m:02d}{dd:02d}-{a}", dd, m, a, b, 1, n] for (m, dd), a, b, n in runs])
    write("exceptions.csv", ["id", "date", "kind", "name"],
          [[f"{key}-PX-{d.isoformat()}", d.isoformat(), kind, n] for d, kind, n in exceptions])
    write("short_days.csv", ["id", "date", "kind", "hours", "fraction", "name"],
          [[f"{key}-PS-{d.isoformat()}", d.isoformat(), kind, hours, fraction, name]
           for d, kind, hours, fraction, name in short])
    first = max(FIRST, getattr(cls, "start_year", FIRST) or FIRST)
    provisional = max(moved_years) + 1 if moved_years and max(moved_years) < LAST else ""
    write("coverage.csv", ["first", "last", "provisional_from"], [[first, LAST, provisional]])
    write("names.csv", ["name", "lang", "text"], names.rows)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    vendor, data_dir = sys.argv[1:3]
    world_dir = sys.argv[3] if len(sys.argv) == 4 else os.path.join(data_dir, "world")
    holidays, scratch = load_vendor(vendor)
    countries = [r["key"] for r in read_csv(os.path.join(HERE, "countries.csv"))]
    target = os.path.join(data_dir, "holidays")
    fresh = tempfile.mkdtemp(prefix=".holidays.", dir=data_dir)
    try:
        for key in countries:
            write_country(holidays, key, world_dir, fresh)
        shutil.copy(os.path.join(vendor, "LICENSE"), os.path.join(fresh, "LICENSE"))
        os.chmod(fresh, 0o755)
        if os.path.exists(target):
            shutil.rmtree(target)
        os.rename(fresh, target)
    finally:
        shutil.rmtree(fresh, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{target}: {len(countries)} countries from python-holidays {PINNED}")


if __name__ == "__main__":
    main()
