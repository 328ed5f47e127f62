"""Geocoding a Dask DataFrame on a local two-worker cluster on loopback."""

import pandas
import pytest

import geofind

from conftest import SAMPLE
from test_geocode import town_frame

distributed = pytest.importorskip("distributed")
dd = pytest.importorskip("dask.dataframe")
import geofind.dask  # noqa: E402  (after the skips: it needs pandas only)


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(
        n_workers=2, threads_per_worker=2, processes=True, host="127.0.0.1",
        dashboard_address=None, silence_logs=40)
    with cluster, distributed.Client(cluster) as c:
        yield c


def test_cluster_answers_equal_one_process(client):
    df = town_frame(300)  # 3000 rows
    ddf = dd.from_pandas(df, npartitions=12)
    args = dict(table=str(SAMPLE / "streets.csv"), regions=SAMPLE / "districts.csv",
                collect_candidates=True)

    out = geofind.dask.geocode(ddf, "address", "district", **args).compute()

    table = args.pop("table")
    expected = geofind.Locator(table, **args).geocode(df["address"], df["district"])
    assert list(out.columns) == list(df.columns) + list(geofind.RESULT_COLUMNS)
    pandas.testing.assert_frame_equal(out[list(geofind.RESULT_COLUMNS)], expected)
    pandas.testing.assert_frame_equal(out[list(df.columns)], df)

    # Each worker loaded the tables at most once for its six-odd partitions.
    cached = client.run(geofind.dask._cached)
    assert all(loads <= 1 for _, loads in cached.values())
    assert sum(loads for _, loads in cached.values()) >= 1


def test_cluster_reports_bad_input_with_the_python_error(client):
    ddf = dd.from_pandas(town_frame(1), npartitions=2)
    out = geofind.dask.geocode(ddf, "address", table=str(SAMPLE / "no-such-file.csv"))
    with pytest.raises(FileNotFoundError, match="no-such-file.csv"):
        out.compute()


@pytest.mark.parametrize(
    "kwargs,error",
    [
        (dict(), TypeError),  # no table
        (dict(table="t.csv", colour="red"), TypeError),
        (dict(table="t.csv", text_column="nope"), KeyError),
    ],
)
def test_geocode_checks_its_arguments_before_running(kwargs, error):
    ddf = dd.from_pandas(town_frame(1), npartitions=1)
    text_column = kwargs.pop("text_column", "address")
    with pytest.raises(error):
        geofind.dask.geocode(ddf, text_column, **kwargs)


def test_region_text_column_and_the_locators_region_column_together(client, tmp_path):
    # A region table whose names are its second field: region_column=2 is
    # the Locator's, region_text_column the frame's.
    lines = (SAMPLE / "districts.csv").read_text().splitlines()
    coded = ["CODE," + lines[0]] + [f"D{i}," + line for i, line in enumerate(lines[1:])]
    regions = tmp_path / "coded-districts.csv"
    regions.write_text("\n".join(coded) + "\n")
    df = town_frame(20)
    ddf = dd.from_pandas(df, npartitions=4)
    args = dict(table=str(SAMPLE / "streets.csv"), regions=str(regions), region_column=2)

    by_keyword = geofind.dask.geocode(ddf, "address", region_text_column="district",
                                      **args).compute()
    by_position = geofind.dask.geocode(ddf, "address", "district", **args).compute()

    table = args.pop("table")
    expected = geofind.Locator(table, **args).geocode(df["address"], df["district"])
    pandas.testing.assert_frame_equal(by_keyword[list(geofind.RESULT_COLUMNS)], expected)
    pandas.testing.assert_frame_equal(by_position, by_keyword)
    # Named by codes, no region would match the district texts.
    by_codes = geofind.Locator(table, regions=str(regions)).geocode(df["address"], df["district"])
    assert expected["found"].sum() > by_codes["found"].sum()
