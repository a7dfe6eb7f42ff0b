#!/usr/bin/env python3
"""hvcalendar from Python against numpy's own business-day functions, in one process.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_busday.py   # or an installed package

Per call: a scalar Calendar.count (and, for scale, the same library call through ctypes).
Per period: busday_count and busday_offset(+20) over 20,000 random periods of RU, against
numpy.busday_count / numpy.busday_offset given RU's days off as their holiday list.
numpy cannot express transfers: a working Saturday stays a day off for it, so the answers
differ exactly where a period meets one (the count of differing answers is printed).
OPENBLAS_CORETYPE / OPENBLAS_L2_SIZE, if set, do not touch the busday functions.
"""

import ctypes
import datetime as dt
import timeit

import numpy as np

import hvcalendar

PERIODS = 20_000
KEY = "RU"


def best_seconds(stmt, number, repeat=7, **names):
    return min(timeit.repeat(stmt, globals=names, number=number, repeat=repeat)) / number


def scalar_calls(cal):
    a, b = dt.date(2024, 1, 1), dt.date(2024, 12, 31)
    print(f"scalar count (dates)        {best_seconds('cal.count(a, b)', 200_000, cal=cal, a=a, b=b) * 1e9:7.0f} ns/call")
    print(f"scalar count (ISO strings)  {best_seconds('cal.count(x, y)', 200_000, cal=cal, x='2024-01-01', y='2024-12-31') * 1e9:7.0f} ns/call")
    print(f"scalar is_working_day       {best_seconds('cal.is_working_day(a)', 200_000, cal=cal, a=a) * 1e9:7.0f} ns/call")
    print(f"scalar add(d, 20)           {best_seconds('cal.add(a, 20)', 200_000, cal=cal, a=a) * 1e9:7.0f} ns/call")
    # The same question through ctypes, for scale: days as ints already, one hv_count_many.
    lib = ctypes.CDLL(hvcalendar._native.library_path())
    db, handle = ctypes.c_void_p(), ctypes.c_void_p()
    lib.hv_db_open(str(cal.database.path).encode(), None, 0, ctypes.byref(db))
    lib.hv_calendar_open(db, KEY.encode(), None, ctypes.byref(handle))
    first, last, out = ctypes.c_int32(19723), ctypes.c_int32(20088), ctypes.c_int64()
    call = lambda: lib.hv_count_many(handle, ctypes.byref(first), ctypes.byref(last), 1, ctypes.byref(out))
    print(f"ctypes hv_count_many        {best_seconds('call()', 200_000, call=call) * 1e9:7.0f} ns/call")
    lib.hv_calendar_close(handle)
    lib.hv_db_close(db)


def numpy_holidays(cal, first_year, last_year):
    """RU's days off that fall on weekdays: all numpy's holiday list can hold."""
    days = cal.special_days(f"{first_year}-01-01", f"{last_year}-12-31")
    return np.array([d.date for d in days if not d.working and d.date.weekday() < 5], dtype="M8[D]")


def per_period(label, ours, theirs):
    t_ours = best_seconds("ours()", 5, ours=ours) / PERIODS * 1e9
    t_numpy = best_seconds("theirs()", 5, theirs=theirs) / PERIODS * 1e9
    differ = int((ours() != theirs()).sum())
    print(f"{label:26s}  hvcalendar {t_ours:6.1f} ns   numpy {t_numpy:6.1f} ns   "
          f"ratio {t_ours / t_numpy:4.2f}   answers differing (transfers) {differ}")


def vectorised(cal):
    rng = np.random.default_rng(2024)
    lo, hi = (np.datetime64(d, "D").astype(np.int64) for d in ("2005-01-01", "2038-12-31"))
    begin = rng.integers(lo, hi, PERIODS).astype("M8[D]")
    end = begin + rng.integers(-30, 366, PERIODS).astype("m8[D]")
    holidays = np.busdaycalendar(holidays=numpy_holidays(cal, 2004, 2040))
    per_period("busday_count", lambda: hvcalendar.busday_count(begin, end, calendar=cal),
               lambda: np.busday_count(begin, end, busdaycal=holidays))
    per_period("busday_offset(+20)",
               lambda: hvcalendar.busday_offset(begin, 20, roll="forward", calendar=cal),
               lambda: np.busday_offset(begin, 20, roll="forward", busdaycal=holidays))


def main():
    cal = hvcalendar.Calendar(KEY)
    print(f"hvcalendar {hvcalendar.__version__}, numpy {np.__version__}, {cal.database.path}")
    scalar_calls(cal)
    vectorised(cal)


if __name__ == "__main__":
    main()
