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
