"""Calendars of the shipped database and of the small fixture database (tests/fixture)."""

import os
import warnings

import pytest

import hvcalendar


@pytest.fixture(scope="session")
def fixture_db() -> hvcalendar.Database:
    path = os.environ.get("HV_PYTHON_FIXTURE_DB")
    assert path, "HV_PYTHON_FIXTURE_DB names the fixture database (CTest sets it)"
    return hvcalendar.Database(path)


@pytest.fixture(scope="session")
def zz(fixture_db) -> hvcalendar.Calendar:
    return hvcalendar.Calendar("ZZ", fixture_db)


@pytest.fixture(scope="session")
def ru() -> hvcalendar.Calendar:
    return hvcalendar.Calendar("RU")


@pytest.fixture(autouse=True)
def outside_data_is_an_error():
    # A test that reaches past the data says so with pytest.warns; each test starts with no
    # gap warned of yet (a process warns once for each).
    hvcalendar._errors._warned_gaps.clear()
    with warnings.catch_warnings():
        warnings.simplefilter("error", hvcalendar.OutsideDataWarning)
        yield
