#!/usr/bin/python3
"""Writes data/markets/: the trading days of the markets listed in markets.csv, from
python-holidays' financial calendars (pinned: the vendored copy named by VENDOR_DIR), one
directory per market keyed by its ISO 10383 MIC, with the market's country and time zone
(market.csv), its early closes as python-holidays names them (session_days.csv), and the
regular hours kept by hand in market_hours.csv (sessions.csv).

Also writes the days python-holidays closes each market on, for the test that checks the
shipped data against them where python-holidays is not at hand (--snapshot).

Runs only when the data is regenerated, never in the build. See README.md beside this file.

Then the markets python-holidays does not have (rule_markets.py): the days of a key we ship
changed by the exchange's own rules, with the same files; --rule-snapshot writes their
trading days as that day-by-day evaluation gives them.

Usage: markets.py VENDOR_DIR DATA_DIR [--snapshot OUT_CSV] [--rule-snapshot OUT_CSV]
"""
import csv
import datetime as dt
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from generate import FIRST, LAST, MOVED, PINNED, lang_code, load_vendor, publish  # noqa: E402
from rows import Calendar, Day, read_csv, write_calendar, write_table  # noqa: E402
from rule_markets import rule_markets  # noqa: E402

# "(markets close at 1:00pm)", "(markets close at 14:00 CET)", "(markets close at 1:00 p.m. ET)",
# "(markets pause at 12:00pm CT)"; Hong Kong's "(Half-Day Trading Day)" closes at noon.
CLOSE_AT = re.compile(r"markets (?:close|pause) at (\d{1,2}):(\d{2}) ?([ap])?\.?m?\.?", re.I)
HALF_DAY_NOON = re.compile(r"half-day trading day", re.I)


def early_close(name):
    """The local close time "HH:MM" an early-close day's English name gives, else None."""
    m = CLOSE_AT.search(name)
    if m:
        hour, minute, half = int(m.group(1)), int(m.group(2)), (m.group(3) or "").lower()
        if half == "p" and hour < 12:
            hour += 12
        if half == "a" and hour == 12:
            hour = 0
        return f"{hour:02d}:{minute:02d}"
    if HALF_DAY_NOON.search(name):
        return "12:00"
    return None


def market_days(holidays, mic, first, categories=("public",)):
    """date -> {lang: name}: English and the market's own language."""
    years = range(first, LAST + 1)
    probe = holidays.financial_holidays(mic, years=first)
    langs = [l for l in (probe.supported_languages or ()) if l]
    english = "en_US" if "en_US" in langs else None
    base = holidays.financial_holidays(mic, years=years, language=english, categories=categories)
    days = {d: {"en": name} for d, name in base.items()}
    own = probe.default_language
    if own and not own.startswith("en") and own in langs:
        for d, name in holidays.financial_holidays(mic, years=years, language=own, categories=categories).items():
            if d in days:
                days[d][lang_code(own)] = name
    return days


def first_year(holidays, mic):
    cls = holidays.financial_holidays(mic, years=FIRST)
    return max(FIRST, getattr(cls, "start_year", FIRST) or FIRST)


def market(holidays, row, data_dir):
    mic = row["mic"]
    first = first_year(holidays, mic)
    weekend = holidays.financial_holidays(mic, years=(first + LAST) // 2).weekend
    week = "".join("0" if i in weekend else "1" for i in range(7))
    country_dir = os.path.join(data_dir, "holidays", row["country"], "country.csv")
    first_day = read_csv(country_dir)[0]["first_day"] if os.path.exists(country_dir) else "mon"
    cal = Calendar(mic, "market", row["name"], first_day, week)
    for d, names in sorted(market_days(holidays, mic, first).items()):
        cal.days[d] = Day("off" if MOVED.search(names["en"]) else "holiday", names)
    cal.coverage = (first, LAST, "")
    early = []
    if "half_day" in (holidays.financial_holidays(mic, years=first).supported_categories or ()):
        for d, names in sorted(market_days(holidays, mic, first, ("half_day",)).items()):
            close = early_close(names["en"])
            if close is None:
                sys.exit(f"{mic} {d}: no close time in {names['en']!r}")
            if cal.is_working(d):
                early.append((d, close, names["en"]))
    return cal, early


def write_extra(directory, row, early, hours):
    def write(file, header, rows):
        write_table(os.path.join(directory, file), header, rows)

    write("market.csv", ["country", "time_zone"], [[row["country"], row["time_zone"]]])
    # The column `when` (hours that move with another zone's clock) only where a row has one.
    when = any(h.get("when") for h in hours)
    write("sessions.csv", ["from", "to", "weekdays", "open", "close", "break_start", "break_end", "source"]
          + (["when"] if when else []),
          [[h["from"], h["to"], h["weekdays"], h["open"], h["close"], h["break_start"], h["break_end"], h["source"]]
           + ([h.get("when") or ""] if when else []) for h in hours])
    write("session_days.csv", ["date", "kind", "time", "name"],
          [[d.isoformat(), *rest] if len(rest) == 3 else [d.isoformat(), "early-close", *rest]
           for d, *rest in early])


def snapshot(holidays, rows, path):
    """One row per market: its first year to LAST, python-holidays' week (seven 0/1,
    Monday first), the days off on days that week works and the days worked that it does
    not (YYYYMMDD, space-separated)."""
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["mic", "first", "last", "week", "off", "work"])
        for row in rows:
            mic = row["mic"]
            first = first_year(holidays, mic)
            ph = holidays.financial_holidays(mic, years=range(first, LAST + 1))
            week = "".join("0" if i in ph.weekend else "1" for i in range(7))
            d, off, work = dt.date(first, 1, 1), [], []
            while d <= dt.date(LAST, 12, 31):
                working, by_week = ph.is_working_day(d), week[d.weekday()] == "1"
                if working != by_week:
                    (work if working else off).append(d.strftime("%Y%m%d"))
                d += dt.timedelta(1)
            w.writerow([mic, first, LAST, week, " ".join(off), " ".join(work)])


def write_days(path, markets):
    """The snapshot's form for the rule markets: first and last year, today's week, the
    days off it works and the days worked it does not."""
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["mic", "first", "last", "week", "off", "work"])
        for row, m in markets:
            week = m.calendar().week
            off = [d.strftime("%Y%m%d") for d, t in sorted(m.trading.items()) if not t and week[d.weekday()] == "1"]
            work = [d.strftime("%Y%m%d") for d, t in sorted(m.trading.items()) if t and week[d.weekday()] == "0"]
            w.writerow([row["mic"], m.first, m.last, week, " ".join(off), " ".join(work)])


def write_rule_markets(data_dir, fresh, hours):
    """Writes the rule markets into fresh (beside the python-holidays ones, which a rule
    market may take as its base) and returns them."""
    markets = rule_markets(data_dir, fresh, LAST)
    for row, m in markets:
        cal = m.calendar()
        write_calendar(cal, fresh)
        early = m.session_days()
        own_hours = hours.get(row["mic"])
        if own_hours is None and row["base"] in hours:  # a market that shares its base's hours
            own_hours = hours[row["base"]]
            base_days = read_csv(os.path.join(fresh, row["base"], "session_days.csv"))
            early += [(dt.date.fromisoformat(s["date"]), s["kind"], s["time"], s["name"]) for s in base_days
                      if m.trading.get(dt.date.fromisoformat(s["date"]))]
        check_hours(row["mic"], m, own_hours or ())
        write_extra(os.path.join(fresh, row["mic"]), row, sorted(early), own_hours or ())
    return markets


def check_hours(mic, market, hours):
    """Every trading day of a rule market has its hours: a day without would have no session."""
    def holds(h, d):
        return ((not h["from"] or d >= dt.date.fromisoformat(h["from"])) and
                (not h["to"] or d <= dt.date.fromisoformat(h["to"])) and str(d.isoweekday()) in h["weekdays"])
    missing = [d for d, trading in sorted(market.trading.items()) if trading and not any(holds(h, d) for h in hours)]
    if missing:
        sys.exit(f"{mic}: no hours in market_hours.csv for the trading days {missing[0]} ... ({len(missing)} days)")


def main():
    args = sys.argv[1:]
    snap = rule_snap = None
    if "--snapshot" in args:
        i = args.index("--snapshot")
        snap = args[i + 1]
        del args[i:i + 2]
    if "--rule-snapshot" in args:
        i = args.index("--rule-snapshot")
        rule_snap = args[i + 1]
        del args[i:i + 2]
    if len(args) != 2:
        sys.exit(__doc__)
    vendor, data_dir = args
    holidays, scratch = load_vendor(vendor)
    rows = read_csv(os.path.join(HERE, "markets.csv"))
    hours = {}
    for h in read_csv(os.path.join(HERE, "market_hours.csv")):
        hours.setdefault(h["mic"], []).append(h)
    target = os.path.join(data_dir, "markets")
    fresh = tempfile.mkdtemp(prefix=".markets.", dir=data_dir)
    try:
        for row in rows:
            cal, early = market(holidays, row, data_dir)
            write_calendar(cal, fresh)
            write_extra(os.path.join(fresh, row["mic"]), row, early, hours.get(row["mic"], ()))
        more = write_rule_markets(data_dir, fresh, hours)
        shutil.copy(os.path.join(HERE, "markets_README.md"), os.path.join(fresh, "README.md"))
        publish(vendor, fresh, target)
        if snap:
            snapshot(holidays, rows, snap)
        if rule_snap:
            write_days(rule_snap, more)
    finally:
        shutil.rmtree(fresh, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{target}: {len(rows)} markets from python-holidays {PINNED}, {len(more)} by their rules")


if __name__ == "__main__":
    main()
