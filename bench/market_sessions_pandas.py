#!/usr/bin/python3
"""The market questions of hv_bench_markets answered with pandas (Debian's python3-pandas),
the way pandas-based market calendars answer them: a schedule DataFrame of one row per
trading day (open and close as UTC Timestamps), looked up per question. The schedule is
the library's own (XNYS 2000-2040), so both answer the same; only the time differs.

Usage: PYTHONPATH=BUILD/python bench/market_sessions_pandas.py
"""
import random
import timeit

import numpy as np
import pandas as pd

import hvcalendar

cal = hvcalendar.Calendar("XNYS")
s = cal.sessions("2000-01-01", "2040-12-31")
trading = ~np.isnat(s.open)
schedule = pd.DataFrame({"market_open": pd.to_datetime(s.open[trading]).tz_localize("UTC"),
                         "market_close": pd.to_datetime(s.close[trading]).tz_localize("UTC")},
                        index=pd.DatetimeIndex(s.day[trading]))
minutes = ((schedule.market_close - schedule.market_open).dt.total_seconds() // 60).astype("int64")
before = np.concatenate([[0], np.cumsum(minutes.to_numpy())])
opens, closes = schedule.market_open, schedule.market_close

random.seed(7)
lo, hi = pd.Timestamp("2001-01-01", tz="UTC").value // 10**9, pd.Timestamp("2039-12-31", tz="UTC").value // 10**9
instants = [pd.Timestamp(random.randrange(lo, hi), unit="s", tz="UTC") for _ in range(2000)]
days = [t.normalize().tz_localize(None) for t in instants]


def is_open(t):
    i = closes.searchsorted(t, side="right")
    return i < len(closes) and opens.iloc[i] <= t


def session(day):
    try:
        return schedule.loc[day]
    except KeyError:
        return None


def minutes_before(t):
    i = closes.searchsorted(t, side="right")
    if i >= len(closes):
        return before[-1]
    part = max(0, (min(t, closes.iloc[i]) - opens.iloc[i]).total_seconds() // 60)
    return before[i] + part


def per_call(fn, args):
    n = len(args)
    seconds = min(timeit.repeat(lambda: [fn(a) for a in args], number=1, repeat=3))
    return seconds / n * 1e9


lib_instants = [np.datetime64(t.value // 10**9, "s") for t in instants]
rows = [
    ("is open at an instant", per_call(is_open, instants), per_call(cal.is_open, lib_instants)),
    ("session of a day", per_call(session, days), per_call(lambda d: cal.sessions(d, d), [str(d.date()) for d in days])),
    ("trading minutes between two instants",
     per_call(lambda ab: minutes_before(ab[1]) - minutes_before(ab[0]), list(zip(instants, instants[1:]))),
     per_call(lambda ab: cal.trading_time(ab[0], ab[1]), list(zip(lib_instants, lib_instants[1:])))),
]
print(f"{'question':40} {'pandas ns':>12} {'hvcalendar (Python) ns':>24}")
for name, pandas_ns, lib_ns in rows:
    print(f"{name:40} {pandas_ns:12.0f} {lib_ns:24.0f}")
