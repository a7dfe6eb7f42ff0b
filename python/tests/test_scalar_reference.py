"""The questions of one day or one period against a plain day-by-day model of the calendar,
built from nothing but its week and its list of special days, on random days and periods,
with the dates in every form a caller may give them."""

import datetime as dt
import random

import numpy as np
import pytest

from hvcalendar import Calendar

ONE_DAY = dt.timedelta(days=1)


class DayByDay:
    """A key's working days, one day at a time: a special day says whether it is worked,
    any other day its weekday in the week."""

    def __init__(self, cal, first, last):
        self.week = cal.week
        days = cal.special_days(first, last)
        self.special = {d.date: d.working for d in days}
        # The holidays and transferred days off by date, with their names: `d in cal`.
        self.days_off = {}
        for d in days:
            if d.kind in ("holiday", "transferred_off"):
                self.days_off.setdefault(d.date, d.name)

    def working(self, d):
        return self.special.get(d, self.week[d.weekday()] == "1")

    def count(self, a, b):
        n, d = 0, a
        while d <= b:
            n += self.working(d)
            d += ONE_DAY
        return n

    def step(self, d, direction):
        d += direction * ONE_DAY
        while not self.working(d):
            d += direction * ONE_DAY
        return d

    def add(self, d, n):
        if n == 0:
            return self.adjust(d, "following")
        for _ in range(abs(n)):
            d = self.step(d, 1 if n > 0 else -1)
        return d

    def adjust(self, d, convention):
        if convention == "unadjusted" or self.working(d):
            return d
        after, before = self.step(d, 1), self.step(d, -1)
        if convention == "following":
            return after
        if convention == "preceding":
            return before
        if convention == "modified_following":
            return after if after.month == d.month else before
        if convention == "modified_preceding":
            return before if before.month == d.month else after
        assert convention == "nearest"
        return after if after - d <= d - before else before


# The forms of a date a question takes: each call gives its dates in the next one.
FORMS = [lambda d: d, dt.date.isoformat, lambda d: np.datetime64(d, "D"),
         lambda d: np.datetime64(dt.datetime(d.year, d.month, d.day, 0, 0), "s"),
         lambda d: dt.datetime(d.year, d.month, d.day)]

KEYS = [("RU", 2013, 2026), ("DE-BY", 2000, 2026), ("ZZ", 2020, 2026)]


@pytest.mark.parametrize("key, first_year, last_year", KEYS)
def test_every_question_of_one_day_or_period_against_the_model(request, key, first_year, last_year):
    cal = Calendar(key, request.getfixturevalue("fixture_db")) if key == "ZZ" else Calendar(key)
    first, last = dt.date(first_year, 1, 1), dt.date(last_year, 12, 31)
    model = DayByDay(cal, first, last)
    rng = random.Random(f"{key} scalar questions")
    # Moves stay where the model knows every day: a margin of 60 days at both ends.
    span = (last - first).days - 120
    for i in range(400):
        form = FORMS[i % len(FORMS)]
        a = first + dt.timedelta(days=60 + rng.randrange(span))
        b = a + dt.timedelta(days=rng.randrange(-5, 60))
        n = rng.choice([0, 1, -1, 2, -2, 5, -5, 20, -20])
        convention = rng.choice(["following", "preceding", "modified_following",
                                 "modified_preceding", "nearest", "unadjusted"])
        working = model.count(a, b)
        days = max((b - a).days + 1, 0)
        where = (key, a, b, n, convention, i % len(FORMS))
        assert cal.count(form(a), form(b)) == working, where
        assert cal.count(end=form(b), start=form(a)) == working, where
        assert tuple(cal.counts(form(a), form(b)))[:3] == (days, working, days - working), where
        assert cal.counts(form(a), form(b)).weeks == days // 7, where
        assert cal.is_working_day(form(a)) is model.working(a), where
        assert cal.is_day_off(d=form(a)) is (not model.working(a)), where
        assert cal.add(form(a), n) == model.add(a, n), where
        assert cal.next_working_day(form(a)) == model.step(a, 1), where
        assert cal.prev_working_day(form(a)) == model.step(a, -1), where
        assert cal.adjust(form(a), convention) == model.adjust(a, convention), where
        assert cal.adjust(form(a)) == model.adjust(a, "following"), where
        assert (form(a) in cal) is (a in model.days_off), where
        assert cal.get(form(a), "none") == model.days_off.get(a, "none"), where
