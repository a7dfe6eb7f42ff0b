"""The days of one key and how they become the rows of a source directory
(docs/holiday-source.md): holiday rows merged over consecutive years, exceptions where they
change the day, short days, coverage and names."""
import csv
import os
import re
from dataclasses import dataclass, field


@dataclass
class Day:
    kind: str      # "holiday", "off" (a day off moved or added) or "work" (a day off worked)
    texts: dict    # lang -> description
    type: int = 1  # HolidaysType: 1 national, 2 of the sub-region, 3 municipal
    worked: bool = False  # a holiday or day off of the nation that this region works


@dataclass
class Calendar:
    key: str
    parent: str
    name: str
    first_day: str
    week: str                                  # seven 0/1, Monday first: today's week
    days: dict = field(default_factory=dict)   # date -> Day
    short: dict = field(default_factory=dict)  # date -> (kind, hours, fraction, texts)
    coverage: tuple = ()                       # (first, last, provisional_from or "")
    weeks: list = field(default_factory=list)  # [(from, to, week)]: earlier weeks, by date
    key_names: list = field(default_factory=list)  # [(lang, text, rank)]: names of the key

    def week_on(self, d):
        for first, last, week in self.weeks:
            if first <= d <= last:
                return week
        return self.week

    def week_works(self, d):
        return self.week_on(d)[d.weekday()] == "1"

    def is_working(self, d):
        """The library's model: the week, a holiday row, then an exception."""
        day = self.days.get(d)
        if day is None:
            return self.week_works(d)
        if day.worked:
            return True
        if day.kind == "holiday":
            return False
        return day.kind == "work"


def read_csv(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def slug(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")[:32] or "holiday"


class Names:
    """Name keys per distinct set of texts, readable after the English text."""

    def __init__(self):
        self.keys, self.rows = {}, []

    def key(self, texts):
        frozen = tuple(sorted(texts.items()))
        if frozen not in self.keys:
            stem = slug(texts.get("en") or next(iter(sorted(texts.values())), ""))
            k, n = stem, 2
            while k in self.keys.values():
                k, n = f"{stem}-{n}", n + 1
            self.keys[frozen] = k
            # English first, then the rest in code order
            for lang in sorted(texts, key=lambda l: (l != "en", l)):
                self.rows.append([k, lang, texts[lang]])
        return self.keys[frozen]


def write_table(path, header, rows):
    """A CSV file of a source directory: the header and the rows; none at all without rows."""
    if rows:
        with open(path, "w", encoding="utf-8", newline="") as f:
            w = csv.writer(f, lineterminator="\n")
            w.writerow(header)
            w.writerows(rows)


def write_calendar(cal, out_dir):
    """Writes the directory of one key. An exception is written only where it changes the
    day: a day off on a day the week works, a worked day on a weekend day or a holiday."""
    names = Names()
    runs, exceptions = {}, []
    for d in sorted(cal.days):
        day = cal.days[d]
        name = names.key(day.texts) if day.texts else ""
        if day.kind == "holiday":
            group = (d.month, d.day, name, day.type)
            run = runs.get(group)
            if run and run[-1][1] == d.year - 1:
                run[-1][1] = d.year
            else:
                runs.setdefault(group, []).append([d.year, d.year])
        if day.worked:  # said so even where the day would be worked anyway
            exceptions.append((d, "work", name))
        elif day.kind == "off" and cal.week_works(d):
            exceptions.append((d, "off", name))
        elif day.kind == "work" and not cal.week_works(d):
            exceptions.append((d, "work", name))
    holidays = sorted((m, dd, a, b, t, n) for (m, dd, n, t), spans in runs.items() for a, b in spans)
    short = [(d, kind, hours, fraction, names.key(texts) if texts else "")
             for d, (kind, hours, fraction, texts) in sorted(cal.short.items()) if cal.is_working(d)]
    key = cal.key
    directory = os.path.join(out_dir, key)
    os.makedirs(directory)

    def write(file, header, rows):
        write_table(os.path.join(directory, file), header, rows)

    write("country.csv", ["key", "parent", "name", "first_day", "week"],
          [[key, cal.parent, cal.name, cal.first_day, cal.week]])
    write("holidays.csv", ["id", "day", "month", "from", "to", "type", "name"],
          [[f"{key}-P-{m:02d}{dd:02d}-{a}", dd, m, a, b, t, n] for m, dd, a, b, t, n in holidays])
    write("exceptions.csv", ["id", "date", "kind", "name"],
          [[f"{key}-PX-{d.isoformat()}", d.isoformat(), kind, n] for d, kind, n in exceptions])
    write("short_days.csv", ["id", "date", "kind", "hours", "fraction", "name"],
          [[f"{key}-PS-{d.isoformat()}", d.isoformat(), kind, hours, fraction, n]
           for d, kind, hours, fraction, n in short])
    write("key_names.csv", ["lang", "text", "own"], [list(r) for r in cal.key_names])
    write("weeks.csv", ["from", "to", "week"],
          [[a.isoformat(), b.isoformat(), w] for a, b, w in sorted(cal.weeks)])
    if cal.coverage:
        write("coverage.csv", ["first", "last", "provisional_from"], [list(cal.coverage)])
    write("names.csv", ["name", "lang", "text"], names.rows)
