"""Working days of a table too large for one process: hvcalendar inside Dask.

Each partition of a Dask DataFrame is a pandas DataFrame; map_partitions hands it to a
function that asks hvcalendar about whole columns at once (busday_count, busday_offset,
is_busday), in the worker processes of a cluster. A Calendar travels to them by its key
and database path and is opened once in each worker process; a Calendar on a database
opened with a password does not travel (pass its key and open the database there).
Questions beyond the years of a key's data warn once in each worker process (on its
standard error), not once per partition.

    /usr/bin/python3 python/examples/dask_working_days.py     # Debian's python3-dask and
                                                              # python3-distributed
"""

import dask.dataframe as dd
import numpy as np
import pandas as pd

import hvcalendar


def with_working_days(part: pd.DataFrame, calendar: hvcalendar.Calendar) -> pd.DataFrame:
    """One partition: the working days of [start, end), the tenth working day after start
    and whether start is a working day."""
    return part.assign(
        working_days=hvcalendar.busday_count(part["start"], part["end"], calendar=calendar),
        due=hvcalendar.busday_offset(part["start"], 10, roll="following", calendar=calendar),
        start_is_working=hvcalendar.is_busday(part["start"], calendar=calendar),
    )


def working_days_of(table: dd.DataFrame, calendar: hvcalendar.Calendar) -> dd.DataFrame:
    """The table with the columns of with_working_days, computed partition by partition."""
    meta = table._meta.assign(working_days=np.int64(0), due=np.datetime64("2000-01-01", "ns"),
                              start_is_working=True)
    return table.map_partitions(with_working_days, calendar, meta=meta)


def example_table(rows: int, partitions: int, seed: int = 1) -> dd.DataFrame:
    """Periods of up to a year starting in 2020 .. 2026."""
    rng = np.random.default_rng(seed)
    start = np.datetime64("2020-01-01") + rng.integers(0, 7 * 365, rows).astype("m8[D]")
    end = start + rng.integers(0, 366, rows).astype("m8[D]")
    frame = pd.DataFrame({"start": start.astype("M8[ns]"), "end": end.astype("M8[ns]")})
    return dd.from_pandas(frame, npartitions=partitions)


def main() -> None:
    from distributed import Client, LocalCluster

    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster):
        result = working_days_of(example_table(100_000, 8), hvcalendar.Calendar("RU")).compute()
    print(result.head())
    print("working days in all periods:", result["working_days"].sum())


if __name__ == "__main__":
    main()
