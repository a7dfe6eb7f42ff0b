"""A market's sessions as numpy arrays, on the shipped database."""
import datetime

import numpy as np
import pytest

import hvcalendar


@pytest.fixture(scope="module")
def nyse():
    return hvcalendar.Calendar("XNYS")


def test_sessions_of_a_week_as_arrays(nyse):
    s = nyse.sessions("2024-07-01", "2024-07-05")
    assert s.day.dtype == np.dtype("datetime64[D]") and s.open.dtype == np.dtype("datetime64[s]")
    assert list(s.day.astype(str)) == ["2024-07-01", "2024-07-02", "2024-07-03", "2024-07-04", "2024-07-05"]
    # 13:00 New York on the 3rd, closed on the 4th (NaT).
    assert s.close[2] == np.datetime64("2024-07-03T17:00:00")
    assert bool(s.early_close[2]) and not s.early_close[0]
    assert np.isnat(s.open[3]) and np.isnat(s.close[3])
    assert np.isnat(s.break_start).all()


def test_instants_scalars_and_arrays(nyse):
    hk = hvcalendar.Calendar("XHKG")
    lunch = datetime.datetime(2025, 1, 2, 12, 30, tzinfo=datetime.timezone(datetime.timedelta(hours=8)))
    assert hk.is_open(lunch) is False
    assert hk.market_state(lunch) == ("break", datetime.date(2025, 1, 2))
    # The end of a break is no open: the next is the next day's.
    assert hk.next_open(lunch) == np.datetime64("2025-01-03T01:30:00")
    assert hk.next_close(lunch) == np.datetime64("2025-01-02T08:00:00")
    assert isinstance(hk.next_close(lunch), np.datetime64)
    assert hk.is_open("2025-01-02T13:30+08:00") is True
    t = np.array(["2024-07-03T16:59:59", "2024-07-03T17:00:00", "NaT"], dtype="datetime64[s]")
    assert list(nyse.is_open(t)) == [True, False, False]
    assert nyse.trading_time(np.datetime64("2024-07-01T00:00"), np.datetime64("2024-07-06T00:00")) == \
        np.timedelta64((3 * 390 + 210) * 60, "s")
    assert nyse.early_closes(2024) == [datetime.date(2024, 7, 3), datetime.date(2024, 11, 29),
                                       datetime.date(2024, 12, 24)]
    with pytest.raises(ValueError):
        nyse.is_open(datetime.datetime(2024, 7, 3, 12, 0))  # no time zone


def test_markets_listed_and_a_country_has_no_sessions():
    db = hvcalendar.default_database()
    markets = {m.key: m for m in db.markets()}
    assert markets["XJPX"].time_zone == "Asia/Tokyo" and len(markets) >= 55
    assert db.tzdata_version()
    with pytest.raises(hvcalendar.ArgumentError):
        hvcalendar.Calendar("US").sessions("2024-07-01", "2024-07-05")


def test_market_state_of_an_array_in_one_call():
    hk = hvcalendar.Calendar("XHKG")
    # Hong Kong (UTC+8) on Thursday 2 January 2025 and around it, as UTC instants.
    cases = [
        ("2025-01-02T01:00", "before_open", "2025-01-02"),
        ("2025-01-02T01:30", "open", "2025-01-02"),
        ("2025-01-02T04:30", "break", "2025-01-02"),
        ("2025-01-02T05:00", "open", "2025-01-02"),  # the break's end trades
        ("2025-01-02T08:00", "after_close", "2025-01-02"),
        ("2025-01-02T15:00", "after_close", "2025-01-02"),  # 23:00 local
        ("2025-01-02T17:00", "before_open", "2025-01-03"),  # 01:00 local of the 3rd
        ("2025-01-04T03:00", "closed_day", "2025-01-04"),  # a Saturday
        ("1990-06-01T03:00", "outside_data", "1990-06-01"),
    ]
    t = np.array([c[0] for c in cases] + ["NaT"], dtype="datetime64[s]").reshape(2, 5)
    got = hk.market_state(t)
    assert got.state.shape == (2, 5) and got.day.dtype == np.dtype("datetime64[D]")
    assert list(got.state.reshape(-1)) == [c[1] for c in cases] + ["outside_data"]
    assert list(got.day.reshape(-1)[:-1].astype(str)) == [c[2] for c in cases]
    assert np.isnat(got.day.reshape(-1)[-1])
    # A scalar answers as before, with a date.
    assert hk.market_state(np.datetime64(cases[2][0])) == ("break", datetime.date(2025, 1, 2))


def test_instants_against_a_reference_built_from_the_sessions():
    """is_open, market_state, next_open/next_close and trading_minutes at random instants
    of 2024, against the sessions' own arrays read plainly in numpy."""
    hk = hvcalendar.Calendar("XHKG")
    s = hk.sessions("2023-12-20", "2025-01-10")
    trading = ~np.isnat(s.open)
    o, c = s.open[trading].astype("int64"), s.close[trading].astype("int64")
    has_break = ~np.isnat(s.break_start[trading])
    bs = np.where(has_break, s.break_start[trading].astype("int64"), c)
    be = np.where(has_break, s.break_end[trading].astype("int64"), c)
    rng = np.random.default_rng(20250102)
    lo = np.datetime64("2024-01-01T00:00", "s").astype("int64")
    t = rng.integers(lo, lo + 366 * 86400, 4000)
    # Half of them on a session's edge, one second either side or on it.
    edges = np.concatenate([o, c, bs[has_break], be[has_break]])
    edges = edges[(edges >= lo) & (edges < lo + 366 * 86400)]
    t[::2] = rng.choice(edges, t[::2].size) + rng.integers(-1, 2, t[::2].size)
    inside = (t[:, None] >= o) & (t[:, None] < c) & ~((t[:, None] >= bs) & (t[:, None] < be))
    expected_open = inside.any(axis=1)
    instants = t.astype("datetime64[s]")
    assert np.array_equal(hk.is_open(instants), expected_open)
    state = hk.market_state(instants).state
    assert np.array_equal(state == "open", expected_open)
    in_break = ((t[:, None] >= bs) & (t[:, None] < be)).any(axis=1)
    assert np.array_equal(state == "break", in_break)
    assert np.array_equal(hk.next_open(instants).astype("int64"), o[np.searchsorted(o, t, side="right")])
    assert np.array_equal(hk.next_close(instants).astype("int64"), c[np.searchsorted(c, t, side="right")])
    # Minutes to an instant up to ten days later, summed session by session.
    u = t + rng.integers(0, 10 * 86400, t.size)

    def overlap(a, b):
        return np.clip(np.minimum(b, u[:, None]) - np.maximum(a, t[:, None]), 0, None)

    seconds = (overlap(o, c) - overlap(bs, be)).sum(axis=1)
    got = hk.trading_minutes(instants, u.astype("datetime64[s]"))
    assert got.dtype == np.float64 and np.array_equal(got, seconds / 60.0)
    assert np.array_equal(hk.trading_minutes(u.astype("datetime64[s]"), instants), -seconds / 60.0)


def test_trading_minutes_of_scalars_and_nat(nyse):
    assert nyse.trading_minutes("2024-07-01T00:00Z", "2024-07-06T00:00Z") == 3 * 390 + 210
    assert isinstance(nyse.trading_minutes("2024-07-01T00:00Z", "2024-07-06T00:00Z"), float)
    out = nyse.trading_minutes(np.array(["2024-07-01T13:30", "NaT"], dtype="datetime64[s]"),
                               np.datetime64("2024-07-01T14:00", "s"))
    assert out[0] == 30 and np.isnan(out[1])
