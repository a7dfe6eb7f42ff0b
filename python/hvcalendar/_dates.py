"""Date-likes the native module leaves to Python: numpy.datetime64 scalars."""

import sys


def day_number_of_other(value: object) -> int:
    """Days since 1970-01-01 of a numpy.datetime64 (the day it falls on).

    Raises TypeError for anything that is not a date and ValueError for NaT.
    """
    np = sys.modules.get("numpy")
    if np is not None and isinstance(value, np.datetime64):
        if np.isnat(value):
            raise ValueError("NaT (not a time) is not a date")
        return int(value.astype("datetime64[D]").astype(np.int64))
    raise TypeError(
        "expected a date (datetime.date, numpy.datetime64 or 'YYYY-MM-DD'), "
        f"got {type(value).__name__}: {value!r}"
    )
