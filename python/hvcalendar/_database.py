"""Holiday databases: opened by path, or the shipped one found by default."""

from __future__ import annotations

import functools
import os
import urllib.parse
from pathlib import Path
from typing import List, NamedTuple, Optional, Union

from . import _native

DB_FILE_NAME = "holidays.hdb"
PathLike = Union[str, "os.PathLike[str]"]


class MarketInfo(NamedTuple):
    """A market of a database, keyed by its MIC ("XNYS")."""

    key: str
    name: str
    country: str  # "US"
    time_zone: str  # "America/New_York"


class KeyInfo(NamedTuple):
    """A key of a database: a country ("DE") or a region ("DE-BY")."""

    key: str
    name: str
    parent: str  # "" for a country
    first_day_of_week: int  # 1 Monday .. 7 Sunday
    week: str  # "1111100": Monday first, 1 = working day


def default_database_path() -> Path:
    """Where the default database is: $HV_DB (a file), else $HV_DB_DIR/holidays.hdb (as
    hvcal reads it), else share/hvcalendar/holidays.hdb beside the library's lib/ directory
    (an installed prefix, or the build tree when the module was built from the source)."""
    tried = []
    env_file = os.environ.get("HV_DB")
    if env_file:
        return Path(env_file)
    env_dir = os.environ.get("HV_DB_DIR")
    if env_dir:
        return Path(env_dir) / DB_FILE_NAME
    library = _native.library_path()
    if library:
        beside = Path(library).resolve().parent.parent / "share" / "hvcalendar" / DB_FILE_NAME
        if beside.is_file():
            return beside
        tried.append(str(beside))
    raise FileNotFoundError(
        "no holiday database found: set HV_DB to a holidays.hdb file or give a path "
        f"(looked for {', '.join(tried) or 'the library'})"
    )


class Database:
    """A holiday database, opened read-only.

    ``Database()`` opens the default one (see ``default_database_path``);
    ``Database("x/holidays.hdb", password=...)`` a given file;
    ``Database([default_database_path(), "acme/holidays.hdb"])`` databases as a list, later
    over earlier: a layer key of the later one (a company's days over ``DE-BY``) opens over
    its base from the earlier ones, and a base none of them holds raises UnknownKeyError;
    ``Database("postgresql://user@host/db", password=...)`` the tables ``hvcal db push``
    copied into a PostgreSQL database (``?schema=NAME`` for a schema other than
    hvcalendar; the password is then the server's). ``check=True`` runs SQLite's quick
    integrity check first. A Database without a password pickles by its path (the default
    one as the default of the process that unpickles it); one with a password does not, so
    that the password never travels.
    """

    def __init__(
        self, path: Optional[PathLike] = None, *, password: Optional[str] = None, check: bool = False
    ) -> None:
        self.path: Union[Path, str, List[Union[Path, str]]]
        if isinstance(path, (list, tuple)):
            # A list, later over earlier: a company's layer keys over the keys before them.
            if not path:
                raise ValueError("an empty list of databases")
            texts = tuple(os.fspath(p) for p in path)
            self.path = [p if p.startswith(("postgresql://", "postgres://")) else Path(p) for p in texts]
            self._reopen_args = None if password is not None else (texts, check)
            self._native = _native.Database(list(texts), password, check)
            return
        self._reopen_args = None if password is not None else (
            None if path is None else os.fspath(path), check)
        if isinstance(path, str) and path.startswith(("postgresql://", "postgres://")):
            self.path = path  # a URI, which Path would fold
        else:
            self.path = Path(path) if path is not None else default_database_path()
        self._native = _native.Database(os.fspath(self.path), password, check)

    def refresh(self) -> bool:
        """A pushed database: loads the version the server holds now, when it is newer;
        True when it did. Calendars made before keep the version they were made with (a new
        Calendar asks the server by itself). A file never changes: False."""
        return self._native.refresh()

    def keys(self) -> List[KeyInfo]:
        """Every key of the database, sorted."""
        return [KeyInfo(*k) for k in self._native.keys()]

    def markets(self) -> List[MarketInfo]:
        """Every market of the database (keys by MIC: "XNYS"), sorted, with its country and
        time zone."""
        return [MarketInfo(*m) for m in self._native.markets()]

    def tzdata_version(self) -> str:
        """The tz database version the markets' UTC offsets were read from ("2025b")."""
        return self._native.tzdata_version()

    def find_key(self, text: str) -> str:
        """The key ``text`` means: a key in any case ("de-by"), or a country's or region's
        name ("Bavaria"), as the database writes it ("DE-BY"). UnknownKeyError (a KeyError)
        naming the closest keys when nothing matches, or the keys a shared name belongs to."""
        return self._native.find_key(text)

    def languages(self) -> List[str]:
        """The language codes of the holiday names ("de", "en", "pt-BR", ...), sorted."""
        return self._native.languages()

    def __repr__(self) -> str:
        return f"hvcalendar.Database({str(self.path)!r})"

    def __reduce__(self):  # type: ignore[override]
        if self._reopen_args is None or _has_password_in_uri(self._reopen_args[0]):
            raise TypeError("a Database opened with a password is not pickled, so that the password "
                            "never travels: open it in each process (or pass its key and path)")
        return _reopened_database, self._reopen_args


def _has_password_in_uri(path: Union[None, str, tuple]) -> bool:
    if isinstance(path, tuple):
        return any(_has_password_in_uri(p) for p in path)
    return bool(path) and "://" in path and urllib.parse.urlsplit(path).password is not None


@functools.lru_cache(maxsize=16)
def _reopened_database(path: Union[None, str, tuple], check: bool) -> Database:
    # A database unpickled in another process (a Dask worker), opened once per process.
    return default_database() if path is None and not check else Database(path, check=check)


@functools.lru_cache(maxsize=None)
def default_database() -> Database:
    """The default database, opened once per process."""
    return Database()
