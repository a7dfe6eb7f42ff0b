"""hvcalendar inside Dask (examples/dask_working_days.py) on a LocalCluster of two worker
processes: the same answers as in this process, calendars sent to the workers by key, and
one warning per worker process for a gap in the data."""

import os
import sys
import warnings
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import hvcalendar

dd = pytest.importorskip("dask.dataframe", reason="Debian's python3-dask is not installed")
distributed = pytest.importorskip("distributed", reason="Debian's python3-distributed is not installed")

# Debian's tornado under distributed 2022.12 says so at every cluster's start.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")

EXAMPLES = Path(__file__).resolve().parent.parent / "examples"
sys.path.insert(0, str(EXAMPLES))
import dask_working_days as example  # noqa: E402


@pytest.fixture(scope="module")
def client():
    # The workers import the example as this process does.
    paths = [str(EXAMPLES), os.environ.get("PYTHONPATH", "")]
    with pytest.MonkeyPatch.context() as env:
        env.setenv("PYTHONPATH", os.pathsep.join(p for p in paths if p))
        with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                      dashboard_address=None) as cluster:
            with distributed.Client(cluster) as c:
                yield c


def test_partitions_answer_as_one_process(client, ru):
    table = example.example_table(2000, 6)
    got = example.working_days_of(table, ru).compute()
    here = example.with_working_days(table.compute(), ru)
    pd.testing.assert_frame_equal(got, here)
    assert len({pid for pid in client.run(os.getpid).values()}) == 2


def outside_data_warnings(part: pd.DataFrame, calendar: hvcalendar.Calendar) -> pd.DataFrame:
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        hvcalendar.busday_count(part["start"], part["end"], calendar=calendar)
    outside = sum(issubclass(w.category, hvcalendar.OutsideDataWarning) for w in caught)
    return pd.DataFrame({"pid": [os.getpid()], "warnings": [outside]})


def test_each_worker_process_warns_once_for_a_gap(client, fixture_db):
    frame = pd.DataFrame({"start": pd.to_datetime(["2027-01-04"] * 12),
                          "end": pd.to_datetime(["2027-02-01"] * 12)})
    table = dd.from_pandas(frame, npartitions=12)
    zz = hvcalendar.Calendar("ZZ", fixture_db)  # its data ends with 2026
    meta = pd.DataFrame({"pid": np.array([], np.int64), "warnings": np.array([], np.int64)})
    counts = table.map_partitions(outside_data_warnings, zz, meta=meta).compute()
    assert len(counts) == 12
    assert (counts.groupby("pid")["warnings"].sum() == 1).all()
