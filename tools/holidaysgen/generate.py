#!/usr/bin/python3
"""Writes data/holidays/: the public holidays of the countries listed in countries.csv, from
python-holidays (pinned: the vendored copy named by --vendor, version checked), with the
names date-holidays gives the same dates, and the sub-regions date-holidays knows of those
countries (regions.py says how they are made).

Runs only when the data is regenerated, never in the build. Needs Debian's python3-dateutil
and gettext's msgfmt. See README.md beside this file.

Usage: generate.py VENDOR_DIR DATA_DIR [WORLD_DIR]
  DATA_DIR gets holidays/; WORLD_DIR (default DATA_DIR/world) is a worldgen output that
  holds the listed keys too (WORLDGEN_ALL=1), for their country rows, their sub-regions and
  date-holidays' names.
"""
import datetime as dt
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import key_names
import preholiday
import provisional
import regions
import texts
import weeks as weeks_by_date
from rows import Calendar, Day, read_csv
from rows import write_calendar as write_named

PINNED = "0.102"
FIRST, LAST = 2000, 2040
HERE = os.path.dirname(os.path.abspath(__file__))
HAND_KEPT_WEEKS = weeks_by_date.kept_by_hand()
# Countries whose python-holidays subdivisions are countries of their own here (US: AS,
# GU, MP, PR, UM, VI; FR: NC, PF, PM, TF, WF).
SUBDIVISIONS_ELSEWHERE = {"US", "FR"}
# The countries date-holidays does not know: their rows (English name, first day of the
# week) and their languages come from here and python-holidays.
NEW_COUNTRIES = {r["key"]: dict(r, parent="root") for r in read_csv(os.path.join(HERE, "new_countries.csv"))}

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


def named_days(holidays, key, subdiv=None, categories=None):
    """date -> {lang: name} in every language python-holidays has, FIRST..LAST."""
    cls = holidays.country_holidays(key, years=FIRST)
    langs = [l for l in (cls.supported_languages or ()) if l]
    years = range(FIRST, LAST + 1)
    kw = {"subdiv": subdiv, "years": years}
    if categories:
        kw["categories"] = categories
    base = holidays.country_holidays(key, language="en_US" if "en_US" in langs else None, **kw)
    days = {d: {"en": name} for d, name in base.items()}
    for locale in langs:
        if locale == "en_US":
            continue
        for d, name in holidays.country_holidays(key, language=locale, **kw).items():
            if d in days:
                days[d][lang_code(locale)] = name
    return days, base


def country_languages(holidays, key):
    cls = holidays.country_holidays(key, years=FIRST)
    return {lang_code(l) for l in (cls.supported_languages or ())} | (
        {lang_code(cls.default_language)} if cls.default_language else set())


def nation(holidays, key, world_dir):
    """The Calendar of a country from python-holidays."""
    cls = holidays.country_holidays(key, years=FIRST)
    days, base = named_days(holidays, key)
    langs = country_languages(holidays, key)
    row = regions.dh_row(world_dir, key) if regions.dh_has(world_dir, key) else NEW_COUNTRIES[key]
    week, earlier, odd = week_history(holidays, key)
    cal = Calendar(key, row["parent"], row["name"], row["first_day"], week, weeks=earlier)
    by_date = regions.dh_days(world_dir, key, FIRST, LAST)  # date-holidays' names of the same dates
    for d in sorted(days):
        names = dict(by_date[d].texts if d in by_date else {})
        names.update(days[d])  # python-holidays wins where both name a language
        moved = bool(MOVED.search(days[d]["en"]))
        cal.days[d] = Day("off" if moved else "holiday", names)
    fill_languages(cal.days.values())
    add_odd_days(cal, odd, langs)
    worked = texts.in_languages(texts.WORKED_WEEKEND_DAY, langs)
    for d in sorted(getattr(base, "weekend_workdays", ())):
        if FIRST <= d.year <= LAST:
            cal.days[d] = Day("work", worked)
    if "half_day" in (cls.supported_categories or ()):
        half, _ = named_days(holidays, key, categories=("half_day",))
        for d, names in half.items():
            if d not in cal.days:
                cal.short[d] = ("part-day", "", "0.5", names)
    if key in preholiday.HOURS_CUT:
        holiday_dates = {d for d, day in cal.days.items() if day.kind == "holiday"}
        moves, last = preholiday.decreed_moves(holidays.country_holidays(key))
        name = texts.in_languages(texts.PREHOLIDAY, langs)
        for d in preholiday.shortened_days(holiday_dates, cal.is_working, moves, preholiday.FIRST_YEAR, last):
            cal.short[d] = ("shortened", str(preholiday.HOURS_CUT[key]), "", name)
    first = max(FIRST, getattr(cls, "start_year", FIRST) or FIRST)
    cal.coverage = (first, LAST, provisional.provisional_from(
        cls, getattr(base, "weekend_workdays", ()), {d: n["en"] for d, n in days.items()}, LAST))
    return cal


def week_history(holidays, key, subdiv=None):
    """(today's week, earlier weeks, odd days) of a key: python-holidays' weekend by date,
    unless weeks.csv keeps the key's weeks by hand."""
    obj = holidays.country_holidays(key, subdiv=subdiv, years=FIRST)
    week, earlier, odd = weeks_by_date.history(obj, dt.date(LAST, 12, 31))
    code = key if subdiv is None else f"{key}-{subdiv}"
    return week, HAND_KEPT_WEEKS.get(code, earlier), odd


def add_odd_days(cal, odd, langs):
    """The days a weekend of less than a week makes off (or worked), within the data's years."""
    for d, kind in sorted(odd.items()):
        if FIRST <= d.year <= LAST and d not in cal.days:
            cal.days[d] = Day(kind, texts.in_languages(
                texts.WEEKEND_DAY_OFF if kind == "off" else texts.WEEKDAY_WORKED, langs))


def fill_languages(days):
    """A holiday that date-holidays names on some dates only (its Islamic dates are computed,
    python-holidays' announced) gets the languages of its fullest name on the others."""
    fullest = {}
    for day in days:
        en = day.texts.get("en")
        if en and len(day.texts) > len(fullest.get(en, {})):
            fullest[en] = day.texts
    for day in days:
        for lang, text in fullest.get(day.texts.get("en"), {}).items():
            day.texts.setdefault(lang, text)


def subdivision_days(holidays, key, subdiv):
    """python-holidays' days off of a subdivision, as Days."""
    days, _ = named_days(holidays, key, subdiv=subdiv)
    return {d: Day("off" if MOVED.search(n["en"]) else "holiday", n) for d, n in days.items()}


def sub_regions(world_dir, key):
    """The sub-regions of a key in the worldgen output, parents before children."""
    found = [k for k in os.listdir(world_dir) if k.startswith(key + "-")
             and os.path.exists(os.path.join(world_dir, k, "country.csv"))]
    return sorted(found, key=lambda k: (k.count("-"), k))


def add_local_names(cal, local):
    """Names in the country's language that neither source gives (local_names.csv)."""
    for day in cal.days.values():
        for lang, text in local.get((cal.key, day.texts.get("en")), ()):
            day.texts.setdefault(lang, text)


def subdivision_names(holidays, key):
    """python-holidays' subdivision code -> its first alias (a name), or the code."""
    cls = type(holidays.country_holidays(key, years=FIRST))
    names = {}
    for alias, code in (getattr(cls, "subdivisions_aliases", None) or {}).items():
        names.setdefault(code, alias)
    return names


def own_subdivisions(holidays, key, cal, codes):
    """The sub-regions python-holidays has and date-holidays not (all of a country
    date-holidays does not know), from python-holidays' subdivisions alone: every day of
    the nation (worked where the subdivision does not keep it), and the subdivision's own
    days (type 2)."""
    names = subdivision_names(holidays, key)
    for code in codes:
        sub_key = f"{key}-{code}"
        week, earlier, odd = week_history(holidays, key, code)
        own = subdivision_days(holidays, key, code)
        sub = Calendar(sub_key, key, names.get(code, code), cal.first_day, week,
                       coverage=cal.coverage, weeks=earlier)
        for d, day in cal.days.items():
            sub.days[d] = Day(day.kind, day.texts, day.type, day.worked)
            if day.kind != "work" and d not in own and sub.week_works(d):
                sub.days[d].worked = True
        for d, day in own.items():
            if d not in cal.days:
                sub.days[d] = Day(day.kind, day.texts, 2)
        add_odd_days(sub, odd, country_languages(holidays, key))
        sub.short = dict(cal.short)
        yield sub


def name_key(cal, names, languages):
    """The key's names in English and its country's languages (key_names.py)."""
    nation = cal.key.split("-")[0]
    own = list(dict.fromkeys(languages.get(nation) or ["en"]))
    cal.key_names = names.rows(cal.key, own)


def write_country(holidays, key, world_dir, out_dir, subdivisions, corrections, local, names, languages):
    def write_calendar(c, out):
        name_key(c, names, languages)
        write_named(c, out)

    cal = nation(holidays, key, world_dir)
    if key in NEW_COUNTRIES:
        regions.apply_corrections(cal, corrections.get(key, ()), FIRST, LAST, 1)
        add_local_names(cal, local)
        write_calendar(cal, out_dir)
        made = 0
        for sub in own_subdivisions(holidays, key, cal, holidays.list_supported_countries().get(key, ())):
            regions.apply_corrections(sub, corrections.get(sub.key, ()), FIRST, LAST, 2)
            add_local_names(sub, local)
            write_calendar(sub, out_dir)
            made += 1
        return made
    subs = sub_regions(world_dir, key)
    dh = {key: regions.dh_days(world_dir, key, FIRST, LAST)}
    if subs and cal.coverage[0] > FIRST:
        # Before python-holidays' first year, date-holidays' national days, so that the
        # regions (date-holidays' since 2000) have their nation's days in those years too.
        for d, day in dh[key].items():
            if d.year < cal.coverage[0]:
                cal.days[d] = Day(day.kind, day.texts)
        cal.coverage = (FIRST,) + cal.coverage[1:]
    regions.apply_corrections(cal, corrections.get(key, ()), FIRST, LAST, 1)
    add_local_names(cal, local)
    write_calendar(cal, out_dir)
    made = {key: cal}
    supported = set(holidays.list_supported_countries().get(key, ()))
    for sub in subs:
        row = regions.dh_row(world_dir, sub)
        dh[sub] = regions.dh_days(world_dir, sub, FIRST, LAST)
        level = sub.count("-")
        code = subdivisions.get(sub, sub.split("-", 1)[1])
        ph = subdivision_days(holidays, key, code) if level == 1 and code in supported else None
        week = week_history(holidays, key, code) if ph is not None else None
        made[sub] = regions.region(cal, made[row["parent"]], dh[row["parent"]], dh[sub], ph, row, level,
                                   week and week[:2])
        if week:
            add_odd_days(made[sub], week[2], country_languages(holidays, key))
        regions.apply_corrections(made[sub], corrections.get(sub, ()), FIRST, LAST, level + 1)
        add_local_names(made[sub], local)
        write_calendar(made[sub], out_dir)
    # python-holidays' subdivisions date-holidays lacks (Italy's provinces, Finland's and
    # Portugal's regions...); a code that is no key (São Paulo Capital) stays out.
    covered = {subdivisions.get(sub, sub.split("-", 1)[1]) for sub in subs if sub.count("-") == 1}
    missing = [c for c in sorted(supported) if c not in covered and re.fullmatch(r"[A-Z0-9]+", c)
               and f"{key}-{c}" not in made and key not in SUBDIVISIONS_ELSEWHERE]
    for sub in own_subdivisions(holidays, key, cal, missing):
        regions.apply_corrections(sub, corrections.get(sub.key, ()), FIRST, LAST, 2)
        add_local_names(sub, local)
        write_calendar(sub, out_dir)
        made[sub.key] = sub
    return len(made) - 1


def new_language(holidays, key):
    """python-holidays' default language of a country, English where it has none."""
    lang = holidays.country_holidays(key, years=FIRST).default_language
    return lang_code(lang) if lang else "en"


def write_languages(holidays, path):
    """The languages of the countries date-holidays does not know (data/world/languages.csv
    has the others)."""
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("key,languages\n")
        for key in sorted(NEW_COUNTRIES):
            f.write(f"{key},{new_language(holidays, key)}\n")


def publish(vendor, fresh, target):
    """Puts the finished directory fresh, with python-holidays' licence, in target's place."""
    shutil.copy(os.path.join(vendor, "LICENSE"), os.path.join(fresh, "LICENSE"))
    os.chmod(fresh, 0o755)
    if os.path.exists(target):
        shutil.rmtree(target)
    os.rename(fresh, target)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    vendor, data_dir = sys.argv[1:3]
    world_dir = sys.argv[3] if len(sys.argv) == 4 else os.path.join(data_dir, "world")
    holidays, scratch = load_vendor(vendor)
    countries = [r["key"] for r in read_csv(os.path.join(HERE, "countries.csv"))] + sorted(NEW_COUNTRIES)
    subdivisions = {r["key"]: r["subdivision"] for r in read_csv(os.path.join(HERE, "subdivisions.csv"))}
    corrections = regions.load_corrections()
    local = {}
    for r in read_csv(os.path.join(HERE, "local_names.csv")):
        local.setdefault((r["key"], r["en"]), []).append((r["lang"], r["text"]))
    target = os.path.join(data_dir, "holidays")
    names = key_names.KeyNames()
    languages = {r["key"]: r["languages"].split() for r in read_csv(os.path.join(data_dir, "world", "languages.csv"))}
    languages.update((k, [new_language(holidays, k)]) for k in NEW_COUNTRIES)
    fresh = tempfile.mkdtemp(prefix=".holidays.", dir=data_dir)
    subs = 0
    try:
        for key in countries:
            subs += write_country(holidays, key, world_dir, fresh, subdivisions, corrections, local, names, languages)
        write_languages(holidays, os.path.join(fresh, "languages.csv"))
        publish(vendor, fresh, target)
    finally:
        shutil.rmtree(fresh, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{target}: {len(countries)} countries ({len(NEW_COUNTRIES)} date-holidays does not know) and {subs} sub-regions from python-holidays {PINNED}")


if __name__ == "__main__":
    main()
