"""The methods on the shipped database: worked examples."""

import datetime as dt
import warnings
from pathlib import Path

import numpy as np
import pytest

import hvcalendar
from hvcalendar import Calendar


def test_the_default_database_lies_beside_the_library():
    library = Path(hvcalendar._native.library_path())
    expected = library.resolve().parent.parent / "share" / "hvcalendar" / "holidays.hdb"
    assert hvcalendar.default_database_path() == expected


def test_hv_db_names_another_file(monkeypatch, tmp_path):
    monkeypatch.setenv("HV_DB", str(tmp_path / "none.hdb"))
    assert hvcalendar.default_database_path() == tmp_path / "none.hdb"
    with pytest.raises(FileNotFoundError):
        hvcalendar.Database()


@pytest.mark.parametrize("key", ["RU", "ru", "Ru"])
def test_keys_are_case_insensitive(key):
    assert Calendar(key).key == "RU"


@pytest.mark.parametrize(
    "key, start, end, working",
    [
        ("RU", "2024-01-01", "2024-12-31", 248),
        ("RU", "2025-01-01", "2025-12-31", 247),
        ("DE-BY", "2025-01-01", "2025-12-31", 250),
        ("RU", "2024-05-01", "2024-05-12", 5),
        ("RU", "2024-05-02", "2024-05-02", 1),
        ("RU", "2024-05-03", "2024-05-02", 0),
    ],
)
def test_count_includes_both_ends(key, start, end, working):
    assert Calendar(key).count(start, end) == working


@pytest.mark.parametrize(
    "key, day, n, expected",
    [
        ("RU", "2025-01-01", -1, dt.date(2024, 12, 28)),  # a working Saturday
        ("US", "2024-12-01", -1, dt.date(2024, 11, 29)),
        ("RU", "2024-03-01", 20, dt.date(2024, 4, 1)),  # 8 March off
        ("RU", "2024-05-04", 0, dt.date(2024, 5, 6)),
        ("RU", "2024-05-06", 1, dt.date(2024, 5, 7)),
    ],
)
def test_add(key, day, n, expected):
    assert Calendar(key).add(day, n) == expected


def test_moves_and_conventions(ru):
    assert ru.adjust("2024-06-01", "following") == dt.date(2024, 6, 3)
    assert ru.adjust("2024-08-31", "modified-following") == dt.date(2024, 8, 30)
    assert ru.adjust("2024-06-01", "modified-preceding") == dt.date(2024, 6, 3)
    assert ru.adjust("2024-06-02", "nearest") == dt.date(2024, 6, 3)
    assert ru.adjust("2024-06-02", "unadjusted") == dt.date(2024, 6, 2)
    assert ru.next_working_day("2024-05-08") == dt.date(2024, 5, 13)
    assert ru.prev_working_day("2024-05-13") == dt.date(2024, 5, 8)


def test_dates_of_every_kind(ru):
    for d in (dt.date(2024, 5, 9), dt.datetime(2024, 5, 9, 15, 30), "2024-05-09",
              np.datetime64("2024-05-09"), np.datetime64("2024-05-09T12:00")):
        assert d in ru and ru.get(d) == "Victory Day"
        assert not ru.is_working_day(d) and ru.is_day_off(d)
    assert "2024-05-08" not in ru


def test_in_is_a_holiday_as_in_python_holidays(ru):
    assert "2024-05-11" not in ru and ru.is_day_off("2024-05-11")  # an ordinary Saturday
    assert "2024-04-29" in ru  # the day off moved from Saturday 27 April
    assert "2024-04-27" not in ru and ru.is_working_day("2024-04-27")
    assert set(ru.working_weekend_days(2024)) == {dt.date(2024, 4, 27), dt.date(2024, 11, 2),
                                                  dt.date(2024, 12, 28)}
    assert len(ru.shortened_days(2024)) == 5
    assert Calendar("germany").get("2024-10-03") == "German Unity Day"


def test_norms(ru):
    assert ru.norm(2024, hours=40).hours == 1979
    assert ru.norm(2024, hours=36).hours == pytest.approx(1780.6)
    assert ru.norm(2024, hours=24).hours == pytest.approx(1185.4)
    assert ru.norm("2024-01-01", "2024-12-31").working_days == 248


def test_holidays_like_python_holidays():
    by = Calendar("DE-BY")
    days = by.holidays(2025)
    assert days[dt.date(2025, 1, 6)] == "Epiphany"
    assert "2025-12-25" in days
    assert dt.date(2025, 12, 24) not in days
    assert all(type(d) is dt.date and d.year == 2025 for d in days)
    assert by.holidays(2025, lang="de")[dt.date(2025, 1, 6)] == "Heilige Drei Könige"


def test_coverage_and_info(ru):
    assert ru.coverage.first_year <= 2013 and ru.coverage.last_year >= 2027
    assert ru.name == "Russia" and ru.week == "1111100" and ru.has_short_days


def test_counts(ru):
    c = ru.counts("2024-01-01", "2024-12-31")
    assert (c.calendar_days, c.working_days, c.days_off, c.weeks) == (366, 248, 118, 52)


def test_provisional_years_warn_once_and_are_answered(ru):
    assert ru.provisional_from == 2027 and Calendar("DE").provisional_from == 0
    with pytest.warns(hvcalendar.ProvisionalWarning, match="RU is provisional from 2027") as caught:
        assert ru.counts("2027-01-01", "2027-12-31").working_days == 249
        assert ru.norm(2027).hours == 1987
        ru.special_days("2026-12-01", "2027-01-31")
    assert [w.category for w in caught] == [hvcalendar.ProvisionalWarning]  # once per process
    assert {w.filename for w in caught} == {__file__}
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert ru.counts("2026-01-01", "2026-12-31").working_days == 247
        assert ru.is_working_day("2026-12-31") is False


def test_provisional_and_outside_warn_each(ru):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        ru.counts("2039-01-01", "2041-12-31")
    assert [w.category for w in caught] == [hvcalendar.OutsideDataWarning, hvcalendar.ProvisionalWarning]


def test_joint_calendars_work_where_every_member_works():
    joint, by, at = Calendar("DE-BY+AT"), Calendar("DE-BY"), Calendar("AT")
    assert joint.key == "DE-BY+AT"
    days = np.arange(np.datetime64("2024-01-01"), np.datetime64("2025-01-01"))
    both = [d for d in days if by.is_working_day(d) and at.is_working_day(d)]
    assert joint.counts("2024-01-01", "2024-12-31").working_days == len(both)
    assert hvcalendar.busday_count("2024-01-01", "2025-01-01", calendar=joint) == len(both)
    assert joint.add("2024-12-24", 1) == dt.date(2024, 12, 27)  # over two holidays of both


def test_paid_non_working_days_are_off_but_worked_for_the_norm(ru):
    assert ru.counts("2020-01-01", "2020-12-31").working_days == 219
    assert ru.norm(2020).hours == 1979 and ru.norm(2020).working_days == 248
    kinds = {d.date: d.kind for d in ru.special_days("2020-04-29", "2020-05-08")}
    assert kinds[dt.date(2020, 4, 30)] == "paid_non_working"
    assert kinds[dt.date(2020, 5, 1)] == "holiday" and kinds[dt.date(2020, 5, 6)] == "paid_non_working"
    assert not ru.is_working_day("2021-11-01") and "paid_non_working" in hvcalendar.DAY_KINDS


def test_a_layer_over_a_shipped_key(tmp_path):
    import subprocess
    source = tmp_path / "src" / "DE-BY-ACME"
    source.mkdir(parents=True)
    (source / "country.csv").write_text("key,parent,name,first_day,week\nDE-BY-ACME,root,Acme,mon,1111100\n")
    (source / "layer.csv").write_text("base\nDE-BY\n")
    (source / "exceptions.csv").write_text(
        "id,date,kind,name\nACME-1,2024-12-24,off,\nACME-2,2024-12-31,off,\n")
    hvcal = Path(hvcalendar._native.library_path()).resolve().parent.parent / "bin" / "hvcal"
    if not hvcal.is_file():
        pytest.skip("no hvcal beside the library to build the layer with")
    subprocess.run([str(hvcal), "db", "build", str(tmp_path / "src"), "-o", str(tmp_path / "acme.hdb")],
                   check=True, capture_output=True)
    both = hvcalendar.Database([hvcalendar.default_database_path(), tmp_path / "acme.hdb"])
    acme, by = Calendar("DE-BY-ACME", both), Calendar("DE-BY", both)
    assert acme.counts("2024-01-01", "2024-12-31").working_days == \
        by.counts("2024-01-01", "2024-12-31").working_days - 2
    assert not acme.is_working_day("2024-12-24") and acme.is_working_day("2024-12-23")
    with pytest.raises(hvcalendar.UnknownKeyError, match="is over the key DE-BY"):
        Calendar("DE-BY-ACME", hvcalendar.Database([tmp_path / "acme.hdb"]))
    # The list's keys are both databases', each once; a joint calendar names each member's days.
    keys = [k.key for k in both.keys()]
    assert "DE-BY-ACME" in keys and "DE-BY" in keys and len(keys) == len(set(keys))
    assert len(keys) == len(hvcalendar.Database(hvcalendar.default_database_path()).keys()) + 1
    joint = {d.date: d for d in Calendar("AT+DE-BY-ACME", both).special_days("2024-12-24", "2024-12-26")}
    assert joint[dt.date(2024, 12, 24)].row_key == "ACME-1"
    assert joint[dt.date(2024, 12, 26)].name == "Saint Stephen's Day; Second Day of Christmas"


def test_weeks_by_date():
    weeks = Calendar("AE").weeks()
    assert weeks[-2:] == [hvcalendar.WeekSpan(dt.date(2006, 9, 1), dt.date(2021, 12, 31), "1111001"),
                          hvcalendar.WeekSpan(dt.date(2022, 1, 1), dt.date(9999, 12, 31), "1111100")]
    assert weeks[0].first == dt.date(100, 1, 1)
    assert all(a.last + dt.timedelta(days=1) == b.first for a, b in zip(weeks, weeks[1:]))
    assert Calendar("DE").weeks() == [hvcalendar.WeekSpan(dt.date(100, 1, 1), dt.date(9999, 12, 31), "1111100")]
    assert len(Calendar("AE", week="1111110").weeks()) == 1
