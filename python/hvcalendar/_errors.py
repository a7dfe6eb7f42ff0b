"""The exceptions and the warning of hvcalendar; each carries the library's message."""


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
    """The question reaches past the years the key's data covers: there only the week counts."""
