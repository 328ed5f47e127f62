"""Batch geocoding into pandas and GeoPandas frames."""

import math
import os
import subprocess

import numpy
import pandas
import pytest

import geofind

from conftest import DICTIONARIES, SAMPLE

# Texts of every kind, with the region each needs: found, ambiguous without
# its region, not found, empty, missing.
TOWN_ROWS = [
    ("12 Main Street", "North"),
    ("151 Main Street", "South"),
    ("5 Church Street", "Harbour"),
    ("5 Church Street", ""),
    ("Mian Street", "North"),
    ("", "North"),
    (None, None),
    ("150 4th Street", "South"),
    ("7th Street", "Harbour"),
    ("Main Street && 3rd Street", "North"),
]


def town_frame(repeat):
    texts, regions = zip(*(TOWN_ROWS * repeat))
    return pandas.DataFrame({"address": texts, "district": regions, "id": range(len(texts))})


def expected_row(loc, text, region):
    return loc.find(text or "", region=region or "")


def test_geocode_equals_single_finds_in_input_order(town):
    df = town_frame(300)  # 3000 rows, spread over many threads
    for threads in (1, 4, None):
        out = town.geocode(df["address"], df["district"], threads=threads)
        assert list(out.columns) == list(geofind.RESULT_COLUMNS)
        assert len(out) == len(df)
        for i, (text, region) in enumerate(TOWN_ROWS):
            single = expected_row(town, text, region)
            rows = out.iloc[i::len(TOWN_ROWS)]
            assert (rows["found"] == single.found).all(), (text, threads)
            assert (rows["code"] == single.code).all()
            assert (rows["nameResult"] == single.name_result).all()
            assert (rows["regionResult"] == single.region_result).all()
            if single.found:
                assert numpy.allclose(rows["x"], single.point[0])
                assert numpy.allclose(rows["y"], single.point[1])
                if single.row is not None:
                    assert (rows["fid"] == single.row["fid"]).all()
                    assert (rows["name"] == single.row["fields"]["NAME"]).all()
            else:
                assert rows["x"].isna().all() and rows["y"].isna().all()
                assert rows["fid"].isna().all() and rows["name"].isna().all()
            assert rows["lon"].isna().all()  # no CRS


def test_geocode_keeps_a_series_index_and_takes_plain_lists(town):
    texts = pandas.Series(["12 Main Street", "Nowhere"], index=[10, 20])
    out = town.geocode(texts, ["North", "North"])
    assert list(out.index) == [10, 20]
    assert list(out["found"]) == [True, False]
    assert out["fid"].dtype == "Int64"

    listed = town.geocode(["12 Main Street"], regions=["North"])
    assert list(listed.index) == [0]
    assert bool(listed["found"][0])

    assert len(town.geocode([])) == 0


def test_geocode_goes_on_past_a_row_it_cannot_take(town):
    texts = ["12 Main Street", "x" * 300, "150 Main Street"]
    with pytest.warns(geofind.GeocodeWarning, match="row 1"):
        out = town.geocode(texts, ["North"] * 3)
    assert list(out["found"]) == [True, False, True]
    assert out["code"][1] == 0


@pytest.mark.parametrize(
    "call,error",
    [
        (lambda loc: loc.geocode("12 Main Street"), TypeError),
        (lambda loc: loc.geocode(["a", "b"], ["North"]), ValueError),
        (lambda loc: loc.geocode(["a"], threads=0), ValueError),
        (lambda loc: loc.geocode(["a"], threads=2.5), TypeError),
        (lambda loc: loc.geocode_frame(pandas.DataFrame({"a": ["x"]}), "address"), KeyError),
        (lambda loc: loc.geocode_frame(pandas.DataFrame({"a": ["x"], "found": [1]}), "a"),
         ValueError),
    ],
)
def test_geocode_rejects_bad_arguments(town, call, error):
    with pytest.raises(error):
        call(town)


def test_geocode_frame_gives_points_in_the_table_crs(town):
    geopandas = pytest.importorskip("geopandas")
    df = town_frame(1)
    out = town.geocode_frame(df, "address", region_column="district")
    assert isinstance(out, geopandas.GeoDataFrame)
    assert list(out.columns[:3]) == ["address", "district", "id"]
    assert out.crs is None  # the town is in plain Cartesian metres
    found = out["found"].to_numpy()
    assert found.any() and not found.all()
    assert out.geometry[~found].isna().all()
    points = out.geometry[found]
    assert numpy.allclose(points.x, out["x"][found]) and numpy.allclose(points.y, out["y"][found])


def test_geocode_frame_keeps_rows_with_repeated_index_labels(town):
    df = pandas.DataFrame({"address": ["151 Main Street", "Nowhere", "12 Main Street"]},
                          index=[3, 3, 1])
    out = town.geocode_frame(df, "address")
    assert list(out.index) == [3, 3, 1]
    assert list(out["address"]) == list(df["address"])
    assert list(out["nameResult"]) == [1, 3, 1]


def test_geocode_frame_keeps_a_geometry_column_of_the_input(town):
    geopandas = pytest.importorskip("geopandas")
    df = pandas.DataFrame({"address": ["12 Main Street"], "geometry": ["kept"]})
    out = town.geocode_frame(df, "address")
    assert out["geometry"][0] == "kept"
    assert out.geometry.name == "geofind_point"
    assert isinstance(out, geopandas.GeoDataFrame)


def test_liechtenstein_geodataframe_round_trip(liechtenstein, tmp_path):
    """Every numbered street side of Liechtenstein, addressed by its first
    number in its municipality, comes back in that municipality, in the
    street table's CRS, and survives a GeoPackage write and read."""
    geopandas = pytest.importorskip("geopandas")
    streets = geopandas.read_file(liechtenstein / "streets.gpkg")
    regions = geopandas.read_file(liechtenstein / "regions.gpkg")
    numbered = streets[streets["RFROM"] > 0]
    df = pandas.DataFrame({
        "address": numbered["NAME"] + " " + numbered["RFROM"].astype(str),
        "municipality": numbered["REGION"],
    })
    loc = geofind.Locator(liechtenstein / "streets.gpkg",
                          regions=liechtenstein / "regions.gpkg",
                          dictionary=DICTIONARIES / "de-streets.dict",
                          number_after_name=True)
    out = loc.geocode_frame(df, "address", region_column="municipality")

    assert out.crs.to_epsg() == 2056
    found = out[out["found"]]
    # Overlapping ranges of one street may place a number on a neighbouring
    # segment, but never outside the municipality asked for.
    assert len(found) >= 0.98 * len(out)
    assert (found["name"] == found["address"].str.rsplit(" ", n=1).str[0]).all()
    # Liechtenstein lies between 9.47 and 9.64 E, 47.04 and 47.28 N.
    assert found["lon"].between(9.47, 9.64).all() and found["lat"].between(47.04, 47.28).all()
    polygons = regions.set_index("NAME").geometry
    distances = [polygons[m].distance(p) for m, p in zip(found["municipality"], found.geometry)]
    assert max(distances) < 15.0  # offset 10 m off a street on the boundary at most

    # GeoPackage takes a column named fid as its feature id, which must be
    # unique; several addresses may match one segment.
    path = tmp_path / "geocoded.gpkg"
    found.rename(columns={"fid": "street_fid"}).to_file(path, driver="GPKG")
    back = geopandas.read_file(path)
    assert back.crs.to_epsg() == 2056
    assert len(back) == len(found)
    assert numpy.allclose(back.geometry.x, found.geometry.x)
    assert list(back["name"]) == list(found["name"])
    assert list(back["street_fid"]) == list(found["fid"])


def test_geocode_matches_the_batch_tool(town, tmp_path):
    tool = os.environ.get("GEOFIND_TOOL")
    if not tool or not os.path.exists(tool):
        pytest.skip("geofind tool not built")
    df = town_frame(20)
    source = tmp_path / "in.csv"
    df.fillna("").to_csv(source, index=False)
    run = subprocess.run(
        [tool, "batch", "--table", str(SAMPLE / "streets.csv"), "--name-column", "1",
         "--regions", str(SAMPLE / "districts.csv"), "--region-column", "1",
         "--input", str(source), "--text-column", "address",
         "--region-text-column", "district", "--output", str(tmp_path / "out.csv")],
        capture_output=True, text=True, timeout=60)
    assert run.returncode == 0, run.stderr
    tool_out = pandas.read_csv(tmp_path / "out.csv", keep_default_na=False)
    ours = town.geocode(df["address"], df["district"])
    assert len(tool_out) == len(ours)
    assert list(tool_out["found"].astype(str).str.lower()) == \
        [str(f).lower() for f in ours["found"]]
    assert list(tool_out["code"].astype(int)) == list(ours["code"])
    tool_x = pandas.to_numeric(tool_out["x"].replace("", math.nan))
    assert numpy.allclose(tool_x, ours["x"], equal_nan=True, atol=1e-3)


def test_geocode_reports_what_the_front_end_read(town):
    out = town.geocode(["5 Church Street Apt 3, Harbour", "5 Chruch Street, Harbour"])
    assert list(out["found"]) == [True, True]
    assert list(out["street"]) == ["Church Street", "Church Street"]
    assert list(out["place"]) == ["Harbour", "Harbour"]
    assert list(out["unit"]) == ["Apt 3", ""]
    assert list(out["number"]) == ["5", "5"]
    assert list(out["guess"]) == [False, True]
    assert out["corrections"][1] == "close-match:Chruch Street>Church Street"
    assert list(out["nameResult"]) == [1, 6]


def test_columns_by_field_name_geocode_as_by_number():
    by_number = geofind.Locator(SAMPLE / "streets.csv", regions=SAMPLE / "districts.csv")
    by_name = geofind.Locator(SAMPLE / "streets.csv", name_column="name",
                              regions=SAMPLE / "districts.csv", region_column="NAME")
    frame = town_frame(1)
    expected = by_number.geocode_frame(frame, "address", region_column="district")
    got = by_name.geocode_frame(frame, "address", region_column="district")
    assert list(got["name"]) == list(expected["name"])
    assert "Main Street" in list(got["name"])
