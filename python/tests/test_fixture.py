"""The methods on the small fixture database: ZZ (Mon-Fri, four holidays 2000-2030, a
transferred pair in 2024, a shortened and a part-day day, data for 2020-2026) and its
region ZZ-N."""

import datetime as dt
import pickle
import warnings

import pytest

import hvcalendar
from hvcalendar import Calendar

D = dt.date


def test_holidays_by_date_with_english_names_by_default(zz):
    assert dict(zz.holidays(2024)) == {
        D(2024, 1, 1): "New Year's Day",
        D(2024, 5, 1): "Labour Day",
        D(2024, 5, 9): "Victory Day",
        D(2024, 5, 10): "Rest for 27 April",
        D(2024, 12, 25): "Christmas Day",
    }


def test_names_in_a_language_fall_back_to_english(zz, fixture_db):
    assert zz.holidays(2024, lang="de")[D(2024, 1, 1)] == "Neujahr"
    assert zz.holidays(2024, lang="de")[D(2024, 5, 9)] == "Victory Day"
    assert Calendar("ZZ", fixture_db, lang="de").holidays(2024)[D(2024, 12, 25)] == "Weihnachten"


def test_holidays_of_several_years(zz):
    assert len(zz.holidays([2023, 2025])) == 8


# `in` and get() read as python-holidays: a holiday or a transferred day off, never an
# ordinary weekend day; is_day_off is every day that is not worked.
@pytest.mark.parametrize(
    "day, working, holiday",
    [("2024-04-27", True, None),  # a Saturday worked for 10 May
     ("2024-04-28", False, None),  # an ordinary Sunday
     ("2024-05-10", False, "Rest for 27 April"), ("2024-05-08", True, None),
     ("2024-05-09", False, "Victory Day"),
     ("2024-12-24", True, None),  # half a day off
     ("2022-01-01", False, "New Year's Day")],  # a holiday on a Saturday
)
def test_working_days_days_off_and_holidays(zz, day, working, holiday):
    assert zz.is_working_day(day) is working
    assert zz.is_day_off(day) is not working
    assert (day in zz) is (holiday is not None)
    assert zz.get(day) == holiday
    assert (day in zz.holidays(int(day[:4]))) is (holiday is not None)


def test_the_other_special_days_by_their_names(zz):
    assert dict(zz.shortened_days(2024)) == {D(2024, 4, 30): "Pre-holiday day",
                                             D(2024, 12, 24): "Christmas Eve"}
    assert dict(zz.working_weekend_days([2024, 2023])) == {D(2024, 4, 27): "Worked for 10 May"}
    assert Calendar("ZZ", zz.database, lang="de").get("2024-05-01") == "Tag der Arbeit"


def test_special_days_carry_kinds_and_cuts(zz):
    days = {d.date: d for d in zz.special_days("2024-04-01", "2024-12-31")}
    assert days[D(2024, 4, 27)].kind == "transferred_work"
    assert days[D(2024, 5, 10)].kind == "transferred_off"
    assert days[D(2024, 5, 9)].kind == "holiday"
    assert days[D(2024, 4, 30)].shortened and days[D(2024, 4, 30)].hours_cut == 1
    assert days[D(2024, 12, 24)].part_day == 0.5


def test_counts_and_moves(zz):
    assert zz.count("2024-04-22", "2024-05-12") == 13  # 15 weekdays + Sat 27 - 1, 9, 10 May
    assert zz.add("2024-04-26", 1) == D(2024, 4, 27)
    assert zz.add("2024-05-08", 1) == D(2024, 5, 13)
    assert zz.add("2024-05-13", -1) == D(2024, 5, 8)
    assert zz.next_working_day("2024-05-08") == D(2024, 5, 13)
    assert zz.prev_working_day("2024-04-29") == D(2024, 4, 27)
    assert zz.adjust("2024-05-10", "preceding") == D(2024, 5, 8)


def test_norm_subtracts_shortened_and_part_days(zz):
    norm = zz.norm("2024-04-01", "2024-12-31", hours=40)
    assert norm.shortened_days == 1
    assert norm.hours == norm.working_days * 8 - 1 - 4


def test_coverage_and_the_warning_beyond_it(zz, fixture_db):
    assert zz.coverage == (2020, 2026)
    assert zz.count("2026-12-28", "2026-12-31") == 4
    # One warning per gap (a key and its covered years) in a process, whatever the question
    # or the calendar object, on the caller's line.
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        # Past the covered years only the week counts, whatever the rows say: 1 January
        # 2027 (a Friday) is a working day, and so are the days the rows give in 2019.
        assert zz.count("2026-12-28", "2027-01-04") == 6
        assert zz.holidays(2031) == {}
        assert Calendar("ZZ", fixture_db).count("2019-01-01", "2019-12-31") == 261
        Calendar("ZZ-N", fixture_db).count("2024-01-01", "2024-01-31")
        assert hvcalendar.is_busday(["2024-05-09"], calendar=Calendar("ZZ-N", fixture_db)).all()
    assert [str(w.message) for w in caught] == [
        "the holiday data of ZZ covers 2020 to 2026; outside them only the week counts",
        "no holiday data for ZZ-N: only the week counts"]
    assert {w.filename for w in caught} == {__file__}
    assert all(w.category is hvcalendar.OutsideDataWarning for w in caught)
    # A filter that makes it an error (as this module's tests do) raises every time.
    for _ in range(2):
        with pytest.raises(hvcalendar.OutsideDataWarning):
            zz.count("2026-12-28", "2027-01-04")


def test_calendars_pickle_by_key_path_week_and_language(fixture_db):
    six_days = Calendar("zedland", fixture_db, week="1111110", lang="de")
    again = pickle.loads(pickle.dumps(six_days))
    assert (again.key, again.week, again.lang) == ("ZZ", "1111110", "de")
    assert again.database.path == fixture_db.path
    assert again.is_working_day("2024-04-20") and again.get("2024-01-01") == "Neujahr"
    assert pickle.loads(pickle.dumps(six_days)) is again  # opened once per process
    with pytest.raises(TypeError, match="password"):
        pickle.dumps(Calendar("ZZ", hvcalendar.Database(fixture_db.path, password="secret")))


def test_a_week_given_at_open(fixture_db):
    six_days = Calendar("ZZ", fixture_db, week="1111110")
    assert six_days.week == "1111110"
    assert six_days.is_working_day("2024-04-20")
    assert Calendar("ZZ", fixture_db, week=[1, 1, 1, 1, 1, 0, 0]).week == "1111100"


def test_a_region_without_rows_of_its_own_has_no_data(fixture_db):
    north = Calendar("zz-n", fixture_db)
    assert north.key == "ZZ-N" and north.name == "North Zedland"
    assert north.coverage == (0, -1)
    with pytest.warns(hvcalendar.OutsideDataWarning, match="no holiday data for ZZ-N"):
        assert north.is_working_day("2024-05-09")


def test_database_lists_keys_and_languages(fixture_db):
    assert [k.key for k in fixture_db.keys()] == ["ZZ", "ZZ-N"]
    assert fixture_db.keys()[1].parent == "ZZ"
    assert fixture_db.languages() == ["de", "en"]
