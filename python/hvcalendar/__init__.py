"""hvcalendar: working days, days off and holidays of a country, from a holiday database.

    >>> import hvcalendar
    >>> ru = hvcalendar.Calendar("RU")
    >>> ru.count("2024-01-01", "2024-12-31")
    248
    >>> hvcalendar.busday_count(begins, ends, calendar="DE-BY")   # numpy's semantics
    >>> hvcalendar.is_busday(dates, calendar="RU")                 # a bool array
    >>> "2024-05-09" in ru        # a holiday, as in python-holidays (ru.is_day_off: any day off)
    True
"""

from ._busday import busday_count, busday_offset, is_busday
from ._calendar import (CONVENTIONS, DAY_KINDS, Calendar, Counts, Coverage, DateLike, DayInfo,
                        DayNames, Holidays, MarketState, Norm, Sessions, WeekSpan)
from ._database import Database, KeyInfo, MarketInfo, default_database, default_database_path
from ._errors import (
    ArgumentError,
    DatabaseNotFoundError,
    DataError,
    Error,
    InternalError,
    LimitError,
    OutsideDataWarning,
    ProvisionalWarning,
    StoreError,
    UnknownKeyError,
)
from ._native import version as _library_version

__version__ = _library_version()

__all__ = [
    "CONVENTIONS", "DAY_KINDS", "ArgumentError", "Calendar", "Counts", "Coverage", "DataError", "Database",
    "DatabaseNotFoundError", "DateLike", "DayInfo", "DayNames", "Error", "Holidays",
    "InternalError", "KeyInfo", "LimitError", "MarketInfo", "MarketState", "Norm", "OutsideDataWarning", "ProvisionalWarning", "StoreError",
    "Sessions", "UnknownKeyError", "WeekSpan", "busday_count", "busday_offset", "default_database",
    "default_database_path", "is_busday",
]
