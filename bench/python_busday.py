#!/usr/bin/env python3
"""hvcalendar from Python beside numpy's own business-day functions, in one process.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_busday.py [--db FILE]
        [--repetitions 5] [--json OUT]

Each figure is the time per call (per element for the 10^5-element calls) over inputs that
are all different: 20,000 one-element calls each on another random period, 10^5-element
calls each on another set of arrays. The two peers take turns within every repetition, the
order swapped from one repetition to the next. numpy is given the key's days off that fall
on weekdays as its holiday list; it cannot express transfers (a working Saturday stays a day
off for it), so its answers differ where a period meets one.
"""

import argparse
import datetime as dt
import json
import statistics
import sys
import time

import numpy as np

import hvcalendar

ONE_ELEMENT_CALLS = 20_000
BIG = 100_000
BIG_SETS = 3
SCALAR_CALLS = 20_000


def numpy_calendar(cal):
    """The key's days off that fall on weekdays: all numpy's holiday list can hold."""
    first, last = cal.coverage
    days = cal.special_days(f"{first}-01-01", f"{last}-12-31")
    holidays = [d.date for d in days if not d.working and d.date.weekday() < 5]
    return np.busdaycalendar(holidays=np.array(holidays, dtype="M8[D]"))


def random_periods(rng, cal, n):
    """n periods inside the key's data: starts distinct where the range allows, 0..400 days."""
    first, last = cal.coverage
    lo = np.datetime64(f"{first}-01-01", "D").astype(np.int64)
    hi = np.datetime64(f"{last}-12-31", "D").astype(np.int64) - 400
    begin = rng.permutation(np.arange(lo, hi))[: min(n, hi - lo)]
    begin = np.resize(begin, n)
    end = begin + rng.integers(0, 401, n)
    return begin.astype("M8[D]"), end.astype("M8[D]")


def per_call_ns(fn, calls, items=1):
    start = time.perf_counter_ns()
    fn()
    return (time.perf_counter_ns() - start) / (calls * items)


def figures_of_key(key, db, repetitions, turn, rng):
    cal = hvcalendar.Calendar(key, db)
    npcal = numpy_calendar(cal)
    begin, end = random_periods(rng, cal, ONE_ELEMENT_CALLS)
    singles = [(begin[i : i + 1], end[i : i + 1]) for i in range(ONE_ELEMENT_CALLS)]
    bigs = [random_periods(rng, cal, BIG) for _ in range(BIG_SETS)]
    dates = [(b.item(), e.item()) for b, e in zip(begin[:SCALAR_CALLS], end[:SCALAR_CALLS])]

    def ours_single():
        for b, e in singles:
            hvcalendar.busday_count(b, e, calendar=cal)

    def numpy_single():
        for b, e in singles:
            np.busday_count(b, e, busdaycal=npcal)

    def ours_big():
        for b, e in bigs:
            hvcalendar.busday_count(b, e, calendar=cal)

    def numpy_big():
        for b, e in bigs:
            np.busday_count(b, e, busdaycal=npcal)

    def ours_offset():
        for b, _ in bigs:
            hvcalendar.busday_offset(b, 20, roll="forward", calendar=cal)

    def numpy_offset():
        for b, _ in bigs:
            np.busday_offset(b, 20, roll="forward", busdaycal=npcal)

    def scalar_count():
        for a, b in dates:
            cal.count(a, b)

    def scalar_is_working():
        for a, _ in dates:
            cal.is_working_day(a)

    def scalar_add():
        for a, _ in dates:
            cal.add(a, 20)

    rows = [
        # (operation, case, [(column, fn, calls, items)])
        ("busday_count", f"{key} one element a call",
         [("hvcalendar", ours_single, ONE_ELEMENT_CALLS, 1), ("numpy", numpy_single, ONE_ELEMENT_CALLS, 1)]),
        ("busday_count", f"{key} 10^5 elements a call, per element",
         [("hvcalendar", ours_big, BIG_SETS, BIG), ("numpy", numpy_big, BIG_SETS, BIG)]),
        ("busday_offset(+20, forward)", f"{key} 10^5 elements a call, per element",
         [("hvcalendar", ours_offset, BIG_SETS, BIG), ("numpy", numpy_offset, BIG_SETS, BIG)]),
        ("Calendar.count", f"{key} datetime.date arguments",
         [("hvcalendar", scalar_count, SCALAR_CALLS, 1)]),
        ("Calendar.is_working_day", f"{key} datetime.date argument",
         [("hvcalendar", scalar_is_working, SCALAR_CALLS, 1)]),
        ("Calendar.add(d, 20)", f"{key} datetime.date argument",
         [("hvcalendar", scalar_add, SCALAR_CALLS, 1)]),
    ]
    runs = {(op, case, column): [] for op, case, peers in rows for column, *_ in peers}
    for fn in (ours_single, numpy_single, ours_big, numpy_big):
        fn()  # warm: the calendar compiled, numpy's arrays touched
    for rep in range(repetitions):
        for op, case, peers in rows:
            order = peers if (rep + turn) % 2 == 0 else list(reversed(peers))
            for column, fn, calls, items in order:
                runs[(op, case, column)].append(per_call_ns(fn, calls, items))
    differ = int((hvcalendar.busday_count(*bigs[0], calendar=cal) != np.busday_count(*bigs[0], busdaycal=npcal)).sum())
    print(f"{key}: {differ} of {BIG} busday_count answers differ from numpy's (transfers)", file=sys.stderr)
    return [{"op": op, "case": case, "column": column, "unit": "ns", "runs": r}
            for (op, case, column), r in runs.items()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--db", help="holiday database (default: the package's)")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--json", help="write the figures here")
    parser.add_argument("--turn", type=int, default=0, help="odd: numpy first in the first repetition")
    args = parser.parse_args()
    rng = np.random.default_rng(2024)
    db = hvcalendar.Database(args.db) if args.db else None
    figures = []
    for key in ("RU", "DE"):
        figures += figures_of_key(key, db, args.repetitions, args.turn, rng)
    meta = {"hvcalendar": hvcalendar.__version__, "numpy": np.__version__, "python": sys.version.split()[0]}
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"meta": meta, "figures": figures}, out, indent=1)
    print(f"hvcalendar {meta['hvcalendar']}, numpy {meta['numpy']}")
    for f in figures:
        print(f"{f['op']:28s} {f['case']:40s} {f['column']:11s} "
              f"{statistics.median(f['runs']):9.1f} ns  ({min(f['runs']):.1f}..{max(f['runs']):.1f})")


if __name__ == "__main__":
    main()
