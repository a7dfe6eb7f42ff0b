"""The sub-regions of a country whose nation comes from python-holidays.

date-holidays (data written by tools/worldgen with WORLDGEN_ALL=1) knows the regions and
their own days; python-holidays knows the nation, and some of the regions. A region is:
- every day of its nation, as the nation's rows give them: a national holiday is a
  holiday in every region. Where both sources say a region does not keep one (date-holidays
  leaves it out and python-holidays' subdivision too), the region keeps the row and a
  `work` exception says it is worked there;
- the days date-holidays gives the region that it does not give the parent (type 2, or 3
  one level further down);
- a day date-holidays counts as the parent's but python-holidays does not count national,
  where python-holidays' subdivision of the region has it too (Good Friday in most Swiss
  cantons, Easter Monday in England): kept as the region's own (type 2);
- one level further down, the parent region's own days that date-holidays keeps there too;
- the corrections of corrections.csv, each with its reason.
"""
import datetime as dt
import os

from dateutil.easter import easter

from rows import Calendar, Day, read_csv

HERE = os.path.dirname(os.path.abspath(__file__))


def dh_days(world_dir, key, first, last):
    """date -> Day of the days off date-holidays gives one key (years first..last); its
    `work` rows (a national day a region does not keep) are the absence of one."""
    base = os.path.join(world_dir, key)
    texts = {}
    for n in read_csv(os.path.join(base, "names.csv")):
        texts.setdefault(n["name"], {})[n["lang"]] = n["text"]
    days = {}
    for h in read_csv(os.path.join(base, "holidays.csv")):
        for y in range(max(first, int(h["from"])), min(last, int(h["to"])) + 1):
            days[dt.date(y, int(h["month"]), int(h["day"]))] = Day("holiday", texts.get(h["name"], {}), int(h["type"]))
    for e in read_csv(os.path.join(base, "exceptions.csv")):
        d = dt.date.fromisoformat(e["date"][:10])
        if first <= d.year <= last and e["kind"] == "off":
            days.setdefault(d, Day(e["kind"], texts.get(e["name"], {}), 1))
    return days


def dh_has(world_dir, key):
    return os.path.exists(os.path.join(world_dir, key, "country.csv"))


def dh_row(world_dir, key):
    return read_csv(os.path.join(world_dir, key, "country.csv"))[0]


def load_corrections():
    """key -> list of rows of corrections.csv."""
    out = {}
    for r in read_csv(os.path.join(HERE, "corrections.csv")):
        out.setdefault(r["key"], []).append(r)
    return out


def correction_dates(spec, first, last):
    """A date (YYYY-MM-DD), a day of every year (MM-DD), or easter+N / easter-N."""
    if spec.startswith("easter"):
        offset = int(spec[len("easter"):] or 0)
        return [easter(y) + dt.timedelta(days=offset) for y in range(first, last + 1)]
    if len(spec) == 5:
        return [dt.date(y, int(spec[:2]), int(spec[3:])) for y in range(first, last + 1)]
    return [dt.date.fromisoformat(spec)]


def apply_corrections(cal, rows, first, last, own_type):
    """drop: the holiday of that date goes (a fault of the source); add: a holiday of the
    key's own (own_type); part-day: the day is half off."""
    for r in rows:
        texts = {"en": r["en"], r["lang"]: r["local"]} if r["en"] else {}
        for d in correction_dates(r["date"], first, last):
            if r["action"] == "drop":
                if d in cal.days and cal.days[d].kind == "holiday":
                    del cal.days[d]
            elif r["action"] == "add":
                cal.days[d] = Day("holiday", texts, own_type)
            elif r["action"] == "part-day":
                cal.short[d] = ("part-day", "", "0.5", texts)
            else:
                raise ValueError(f"corrections.csv: unknown action {r['action']!r}")


def region(nation, parent, dh_parent, dh_region, ph_region, row, level, week=None):
    """The Calendar of one region under the rules above. `parent` is the nation for a region
    of the first level; `ph_region` is python-holidays' subdivision (date -> Day) or None;
    `week` python-holidays' (today's week, earlier weeks) of the subdivision, or None: then
    a region that keeps its parent's week today keeps its parent's earlier weeks too."""
    if week is None:
        week = (row["week"], parent.weeks if row["week"] == parent.week else [])
    cal = Calendar(row["key"], row["parent"], row["name"], row["first_day"], week[0],
                   coverage=nation.coverage, weeks=list(week[1]))
    for d, day in parent.days.items():
        if day.type > 1 and d not in dh_region:
            continue  # a day of the parent region that date-holidays does not keep here
        cal.days[d] = Day(day.kind, day.texts, day.type, day.worked)
        if level == 1 and day.kind != "work" and cal.week_works(d) and ph_region is not None \
                and d not in dh_region and d not in ph_region:
            cal.days[d].worked = True
    own_type = level + 1
    for d, day in dh_region.items():
        if d in cal.days:
            continue
        if d not in dh_parent:
            cal.days[d] = Day(day.kind, merged(day.texts, ph_region, d), own_type)
        elif level == 1 and d not in nation.days and ph_region is not None and d in ph_region:
            cal.days[d] = Day(day.kind, merged(day.texts, ph_region, d), own_type)
    cal.short = {d: s for d, s in parent.short.items()}
    return cal


def merged(texts, ph_region, d):
    out = dict(texts)
    if ph_region is not None and d in ph_region:
        out.update(ph_region[d].texts)
    return out
