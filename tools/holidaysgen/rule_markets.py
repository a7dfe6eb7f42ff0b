"""The markets python-holidays does not have: each one's trading days are the days of a key we
ship (its country, a region of it, or another market) changed by the exchange's own rules,
written in rule_markets.csv (the markets: name, country, zone, base key, years) and
market_rules.csv (their closures, openings, weeks and early closes, each with its source).

A rule's `what`:
  close  MM-DD | YYYY-MM-DD | YYYY-MM-DD..YYYY-MM-DD | easter+N | easter-N | MM-www-DD (the first weekday www on or
         after MM-DD: 06-mon-08 is the second Monday of June) | last-before:MM-DD (the last
         trading day before that date) | eve:REGEX (the day before each base holiday whose
         English name matches) | offset:N:REGEX[@www] (N days after each base holiday whose
         name matches, on weekday www only if given) | open-days-before:N:REGEX (the last N
         days the base leaves open before a base holiday whose name matches) |
         friday-before-sunday:REGEX
  open   REGEX (the base holidays whose English name matches are trading days), REGEX@fri
         (only on a Friday), or YYYY-MM-DD
  week   seven 0/1, Monday first, in force over the rule's years (or from its `from` date)
  early-close  WHEN HH:MM, WHEN one of the close forms, before:REGEX (the last trading day
         before a base holiday whose name matches), after:REGEX (the first one after), or
         part-days (the base's part-day rows)
  weekend-work  the base's worked weekend days are trading days over the rule's years (what empty)
`from`/`to`: a year or a date (YYYY-MM-DD), empty for no bound.

The days are evaluated one by one from the base's text (holidays.csv, exceptions.csv,
weeks.csv), which the library never sees this way, and the result is written as rows.
"""
import datetime as dt
import os
import re

from dateutil.easter import easter

from rows import Calendar, Day, read_csv

HERE = os.path.dirname(os.path.abspath(__file__))
WEEKDAYS = ["mon", "tue", "wed", "thu", "fri", "sat", "sun"]
SOURCES = ("holidays", "world", "production")


def parse_date(text):
    return dt.date.fromisoformat(text[:10])


class Base:
    """The days of one shipped key, read from its text as the library reads them: an
    exception decides the day, else a holiday row, else the week in force."""

    def __init__(self, directory):
        self.dir = directory
        self.country = read_csv(os.path.join(directory, "country.csv"))[0]
        self.weeks = [(parse_date(w["from"]), parse_date(w["to"]), w["week"])
                      for w in read_csv(os.path.join(directory, "weeks.csv"))]
        self.coverage = (read_csv(os.path.join(directory, "coverage.csv")) or [{}])[0]
        names = {}
        for n in read_csv(os.path.join(directory, "names.csv")):
            names.setdefault(n["name"], {})[n["lang"]] = n["text"]
        own = [k["lang"] for k in read_csv(os.path.join(directory, "key_names.csv")) if k.get("own") == "1"]
        self.own_language = own[0] if own else None
        self.holidays = {}  # (month, day) -> [(from, to, name texts)]
        for h in read_csv(os.path.join(directory, "holidays.csv")):
            self.holidays.setdefault((int(h["month"]), int(h["day"])), []).append(
                (int(h["from"]), int(h["to"]), names.get(h["name"], {})))
        self.exceptions = {parse_date(x["date"]): (x["kind"], names.get(x["name"], {}))
                           for x in read_csv(os.path.join(directory, "exceptions.csv"))}
        self.part_days = {parse_date(s["date"]) for s in read_csv(os.path.join(directory, "short_days.csv"))
                          if s["kind"] == "part-day"}

    def week_on(self, d):
        for first, last, week in self.weeks:
            if first <= d <= last:
                return week
        return self.country["week"]

    def holiday(self, d):
        for first, last, texts in self.holidays.get((d.month, d.day), ()):
            if first <= d.year <= last:
                return texts
        return None

    def state(self, d):
        """("work" | "off" | "holiday" | "paid_non_working" | "week", texts)."""
        if d in self.exceptions:
            return self.exceptions[d]
        texts = self.holiday(d)
        if texts is not None:
            return "holiday", texts
        return "week", {}

    def closed_name(self, d):
        """The English name of the base's day off on d (a holiday or an off exception), else None."""
        kind, texts = self.state(d)
        if kind in ("holiday", "off"):
            return texts.get("en", "")
        return None


class NoBase(Base):
    """A market whose closures are all its own: Monday to Friday and nothing else."""

    def __init__(self):
        self.dir, self.country, self.weeks, self.coverage = None, {"week": "1111100", "first_day": "mon"}, [], {}
        self.own_language, self.holidays, self.exceptions, self.part_days = None, {}, {}, set()


def find_base(data_dir, fresh_markets, key):
    if key == "-":
        return NoBase()
    for place in (os.path.join(fresh_markets, key),) + tuple(os.path.join(data_dir, s, key) for s in SOURCES):
        if os.path.exists(os.path.join(place, "country.csv")):
            return Base(place)
    raise SystemExit(f"rule_markets.csv: no shipped key {key}")


def in_years(rule, d):
    def bound(text, end):
        if not text:
            return None
        if len(text) == 4:
            return dt.date(int(text), 12, 31) if end else dt.date(int(text), 1, 1)
        return parse_date(text)
    lo, hi = bound(rule["from"], False), bound(rule["to"], True)
    return (lo is None or d >= lo) and (hi is None or d <= hi)


def first_on_or_after(year, month, weekday, day):
    d = dt.date(year, month, day)
    return d + dt.timedelta((WEEKDAYS.index(weekday) - d.weekday()) % 7)


class Market:
    """One market's days evaluated day by day from its base and rules."""

    def __init__(self, row, rules, base, first, last):
        self.row, self.rules, self.base = row, rules, base
        self.first, self.last = first, last
        self.trading = {}
        self.closed_by = {}  # date -> texts of the closure on a day the week works
        d = dt.date(first, 1, 1)
        while d <= dt.date(last, 12, 31):
            self.trading[d] = self._trading(d)
            d += dt.timedelta(1)

    def week_on(self, d):
        for r in self.rules:
            if r["rule"] == "week" and in_years(r, d):
                return r["what"]
        return self.base.week_on(d)

    def week_works(self, d):
        return self.week_on(d)[d.weekday()] == "1"

    def _matches_date(self, what, d):
        """Whether a date form of `what` (no early-close time) names day d."""
        if re.fullmatch(r"\d\d-\d\d", what):
            return (d.month, d.day) == (int(what[:2]), int(what[3:]))
        if re.fullmatch(r"\d{4}-\d\d-\d\d", what):
            return d == parse_date(what)
        if re.fullmatch(r"\d{4}-\d\d-\d\d\.\.\d{4}-\d\d-\d\d", what):
            return parse_date(what[:10]) <= d <= parse_date(what[12:])
        m = re.fullmatch(r"easter([+-]\d+)", what)
        if m:
            return d == easter(d.year) + dt.timedelta(int(m.group(1)))
        m = re.fullmatch(r"(\d\d)-(mon|tue|wed|thu|fri|sat|sun)-(\d\d)", what)
        if m:
            return d == first_on_or_after(d.year, int(m.group(1)), m.group(2), int(m.group(3)))
        m = re.fullmatch(r"eve:(.+)", what)
        if m:
            name = self.base.closed_name(d + dt.timedelta(1))
            return name is not None and re.search(m.group(1), name) is not None
        m = re.fullmatch(r"offset:([+-]?\d+):(.+?)(?:@(mon|tue|wed|thu|fri|sat|sun))?", what)
        if m:
            name = self.base.closed_name(d - dt.timedelta(int(m.group(1))))
            return (name is not None and re.search(m.group(2), name) is not None and
                    (m.group(3) is None or WEEKDAYS[d.weekday()] == m.group(3)))
        m = re.fullmatch(r"open-days-before:(\d+):(.+)", what)
        if m:
            # fewer than N days the week works and the base leaves open lie between d and
            # the next base holiday whose name matches
            if not self.week_works(d) or self._base_closed(d):
                return False
            e, open_days = d + dt.timedelta(1), 0
            while e.year <= d.year + 1:
                name = self.base.closed_name(e)
                if name is not None and re.search(m.group(2), name):
                    return open_days < int(m.group(1))
                if self.week_works(e) and not self._base_closed(e):
                    open_days += 1
                    if open_days >= int(m.group(1)):
                        return False
                e += dt.timedelta(1)
            return False
        m = re.fullmatch(r"friday-before-sunday:(.+)", what)
        if m:
            name = self.base.closed_name(d + dt.timedelta(2))
            return d.weekday() == 4 and name is not None and re.search(m.group(1), name) is not None
        if what.startswith("last-before:"):
            return False  # needs the trading days: see _last_before
        raise SystemExit(f"market_rules.csv: {self.row['mic']}: no rule {what!r}")

    def _last_before(self, what, d):
        """Whether d is the last day the week works before MM-DD of the next occurrence."""
        month, day = int(what[-5:-3]), int(what[-2:])
        target = dt.date(d.year, month, day)
        if target <= d:
            target = dt.date(d.year + 1, month, day)
        e = target - dt.timedelta(1)
        while not self.week_works(e) or self._base_closed(e):
            e -= dt.timedelta(1)
        return e == d

    def _base_closed(self, d):
        kind, texts = self.base.state(d)
        if kind in ("holiday", "off"):
            return not self._opened(d, texts.get("en", ""))
        return False

    def _opened(self, d, name):
        for r in self.rules:
            if r["rule"] != "open" or not in_years(r, d):
                continue
            what = r["what"]
            if re.fullmatch(r"\d{4}-\d\d-\d\d", what):
                if d == parse_date(what):
                    return True
                continue
            pattern, _, weekday = what.partition("@")
            if weekday and WEEKDAYS[d.weekday()] != weekday:
                continue
            if re.search(pattern, name):
                return True
        return False

    def _trading(self, d):
        works = self.week_works(d)
        kind, texts = self.base.state(d)
        trading = works
        if kind in ("holiday", "off"):
            if not self._opened(d, texts.get("en", "")):
                trading = False
                if works:
                    self.closed_by[d] = texts
        elif kind == "work":
            trading = works or any(r["rule"] == "weekend-work" and in_years(r, d) for r in self.rules)
        for r in self.rules:
            if r["rule"] != "close" or not in_years(r, d):
                continue
            what = r["what"]
            hit = self._last_before(what[len("last-before:"):], d) if what.startswith("last-before:") \
                else self._matches_date(what, d)
            if hit and trading:
                trading = False
                if works:
                    self.closed_by[d] = {"en": r["name"]}
        for r in self.rules:  # a one-off opening decides last
            if r["rule"] == "open" and re.fullmatch(r"\d{4}-\d\d-\d\d", r["what"]) and d == parse_date(r["what"]):
                trading = True
                self.closed_by.pop(d, None)
        return trading

    def session_days(self):
        """[(date, "early-close" | "late-open", "HH:MM", name)] on trading days; the first
        rule that names a day decides it."""
        out = {}
        days = sorted(d for d, t in self.trading.items() if t)
        for r in self.rules:
            if r["rule"] not in ("early-close", "late-open"):
                continue
            when, _, time = r["what"].rpartition(" ")
            for d in days:
                if not in_years(r, d) or d in out:
                    continue
                if when == "part-days":
                    hit = d in self.base.part_days
                elif when.startswith("before:") or when.startswith("after:"):
                    # a day off matching the name lies next to d, past days off only
                    step = 1 if when.startswith("before:") else -1
                    pattern = when.split(":", 1)[1]
                    e, hit = d + dt.timedelta(step), False
                    while e in self.trading and not self.trading[e] and not hit:
                        name = self.base.closed_name(e)
                        hit = name is not None and re.search(pattern, name) is not None
                        e += dt.timedelta(step)
                elif when.startswith("last-before:"):
                    m, dd = int(when[-5:-3]), int(when[-2:])
                    target = dt.date(d.year, m, dd)
                    if target <= d:
                        target = dt.date(d.year + 1, m, dd)
                    e = target - dt.timedelta(1)
                    while e in self.trading and not self.trading[e]:
                        e -= dt.timedelta(1)
                    hit = e == d
                else:
                    hit = self._matches_date(when, d)
                if hit:
                    out[d] = (r["rule"], time, r["name"])
        return [(d, k, t, n) for d, (k, t, n) in sorted(out.items())]

    def weeks(self):
        """The market's weeks by date over its years: today's, and the earlier runs."""
        runs = []
        d = dt.date(self.first, 1, 1)
        while d <= dt.date(self.last, 12, 31):
            w = self.week_on(d)
            if runs and runs[-1][2] == w:
                runs[-1][1] = d
            else:
                runs.append([d, d, w])
            d += dt.timedelta(1)
        return runs[-1][2], [(a, b, w) for a, b, w in runs[:-1]]

    def calendar(self):
        week, earlier = self.weeks()
        first_day = self.base.country.get("first_day", "mon")
        cal = Calendar(self.row["mic"], "market", self.row["name"], first_day, week)
        cal.weeks = earlier
        keep = {"en", self.base.own_language}
        for d, trading in sorted(self.trading.items()):
            works = self.week_works(d)
            if trading == works:
                continue
            if trading:
                cal.days[d] = Day("work", {})
            else:
                texts = {k: v for k, v in self.closed_by.get(d, {}).items() if k in keep and v}
                cal.days[d] = Day("holiday", texts)
        provisional = [int(p) for p in (self.row["provisional_from"], self.base.coverage.get("provisional_from", ""))
                       if p and self.first <= int(p) <= self.last]
        cal.coverage = (self.first, self.last, min(provisional) if provisional else "")
        return cal


def rule_markets(data_dir, fresh_markets, last):
    """[(row, Market)] in the order of rule_markets.csv."""
    rules = {}
    for r in read_csv(os.path.join(HERE, "market_rules.csv")):
        rules.setdefault(r["mic"], []).append(r)
    out = []
    for row in read_csv(os.path.join(HERE, "rule_markets.csv")):
        base = find_base(data_dir, fresh_markets, row["base"])
        first = max(int(row["first"]), int((base.coverage or {}).get("first") or row["first"]))
        out.append((row, Market(row, rules.get(row["mic"], []), base, first, last)))
    return out
