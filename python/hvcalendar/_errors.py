"""The exceptions and the warning of hvcalendar; each carries the library's message."""

import os
import sys
import warnings
from typing import List, Set

_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))


class Error(Exception):
    """Any failure the library reports."""


class ArgumentError(Error, ValueError):
    """A bad argument: a day outside 0100-01-01 .. 9999-12-31, a bad code or number."""


class UnknownKeyError(Error, KeyError):
    """A key the database does not hold; the message names the closest keys."""

    def __str__(self) -> str:
        # KeyError would quote the message.
        return str(self.args[0]) if self.args else ""


class DatabaseNotFoundError(Error, FileNotFoundError):
    """No holiday database at the path."""


class StoreError(Error, OSError):
    """The database cannot be opened or read (damaged, wrong password, a failed query)."""


class DataError(Error):
    """A fault of the holiday data: a row that forms no date."""


class LimitError(Error, ValueError):
    """No working day within reach (a week without working days)."""


class InternalError(Error):
    """A fault of the library itself."""


class OutsideDataWarning(UserWarning):
    """The question reaches past the years the key's data covers: there only the week counts.
    Given once per process for each key and the years its data covers (each Dask worker
    process warns once), again after the warning filters change; a filter that makes it an
    error raises on every such question."""


class ProvisionalWarning(UserWarning):
    """The question touches a year whose data is provisional: projected from rules, not yet
    decreed (Russia from 2027), so its days may still change. The answer stands; given once
    per process for each key's provisional years, as OutsideDataWarning is."""


# The gaps warned of in this process, each a key and the years its data covers ("RU
# 2002-2040"): a gap warns once however many questions (or Dask partitions) reach it, until
# the warning filters change (as Python forgets the warnings it showed then).
_warned_gaps: Set[str] = set()
_filters_then: List[object] = []


def _warn_outside_data(notice: str, gap: str) -> None:
    """Called by the native module, which has no Python frame of its own: the warning goes
    to the first caller outside this package."""
    _warn(OutsideDataWarning, notice, gap)


def _warn_provisional(notice: str, years: str) -> None:
    """As _warn_outside_data, for the provisional years of a key ("RU 2027-2040")."""
    _warn(ProvisionalWarning, notice, "provisional " + years)


def _warn(category: type, notice: str, gap: str) -> None:
    global _filters_then
    if warnings.filters != _filters_then:
        _warned_gaps.clear()
        _filters_then = list(warnings.filters)
    if gap in _warned_gaps:
        return
    frame, level = sys._getframe(1), 2
    while frame.f_back is not None and os.path.dirname(os.path.abspath(frame.f_code.co_filename)) == _PACKAGE_DIR:
        frame, level = frame.f_back, level + 1
    # A filter that turns the warning into an error raises here, each time: not recorded.
    warnings.warn(category(notice), stacklevel=level)
    _warned_gaps.add(gap)
