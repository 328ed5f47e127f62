"""Locator.reverse and Locator.reverse_frame on the reverse fixtures (a
planar town without CRS, answers worked out by hand in
tests/geofind/session/reverse/ReverseFixtureTest.cpp) and on the Liechtenstein table (LV95),
with points given in WGS 84."""

import math
import warnings

import pytest

import geofind

from conftest import SOURCE_DIR

FIXTURES = SOURCE_DIR / "tests" / "geofind" / "session" / "reverse" / "data"


@pytest.fixture
def town():
    return geofind.Locator(FIXTURES / "streets.csv")


def test_reverse_gives_the_address_and_its_parts(town):
    answer = town.reverse(50, -6, candidates=2, max_distance=150)
    assert answer.found
    assert answer.method == "interpolated"
    assert answer.address == "15 Main Street"
    assert (answer.street, answer.number, answer.house_number) == ("Main Street", "15", 15)
    assert answer.side == "R"
    assert answer.distance == pytest.approx(6.0)
    assert answer.position == pytest.approx(0.25)
    assert answer.on_street == pytest.approx((50.0, 0.0))
    assert answer.row["fid"] == 1
    assert [c["street"] for c in answer.candidates] == ["Main Street", "Oak Avenue"]


def test_distance_as_setting_and_per_call(town):
    assert not town.reverse(100, -60, max_distance=50).found
    town.max_distance = 50
    assert town.settings["max_distance"] == 50
    assert not town.reverse(100, -60).found
    assert town.reverse(100, -60, max_distance=70).street == "Main Street"


def test_address_points_answer_exactly():
    locator = geofind.Locator(FIXTURES / "town.gpkg", layer="streets")
    answer = locator.reverse(149, 111)
    assert answer.method == "addressPoint"
    assert answer.address == "7 Oak Avenue"
    assert answer.address_point["postcode"] == "1234"
    without = geofind.Locator(FIXTURES / "town.gpkg", layer="streets", find_addresses=False)
    assert without.reverse(149, 111).method == "interpolated"


@pytest.mark.parametrize(
    "x, y, kwargs",
    [
        (math.nan, 0, {}),
        (0, math.inf, {}),
        (1e7, 1e7, {}),
        (9.5, 47.1, {"lonlat": True}),  # the town has no CRS
    ],
)
def test_points_that_cannot_be_used_raise(town, x, y, kwargs):
    with pytest.raises(geofind.UsageError):
        town.reverse(x, y, **kwargs)


def test_reverse_frame_of_lines_and_bad_distances():
    """A line among the points is a row not found (it stopped the whole
    frame with the geometry library's error before); a distance no lookup
    can use is refused once, not reported on every row."""
    gpd = pytest.importorskip("geopandas")
    from shapely.geometry import LineString, Point

    from conftest import SAMPLE

    loc = geofind.Locator(SAMPLE / "streets.csv")
    frame = gpd.GeoDataFrame({"id": [1, 2]}, geometry=[Point(100, 5), LineString([(0, 0), (1, 1)])])
    with pytest.warns(geofind.GeocodeWarning, match="row 1: no point geometry"):
        out = loc.reverse_frame(frame)
    assert list(out["found"]) == [True, False]
    assert out["address"][0] == "50 Main Street"
    for bad in (math.nan, -1.0):
        with pytest.raises(geofind.UsageError, match="max_distance must be"):
            loc.reverse_frame(frame, max_distance=bad)
    with pytest.raises(TypeError, match="address_distance must be a number"):
        loc.reverse_frame(frame, address_distance="10")


def test_reverse_frame_converts_the_frame_into_the_table_crs(liechtenstein):
    geopandas = pytest.importorskip("geopandas")
    shapely = pytest.importorskip("shapely.geometry")
    locator = geofind.Locator(liechtenstein / "streets.gpkg", number_after_name=True)
    # Landstrasse 120 in Schaan as find places it, in WGS 84; a point far
    # from every street; no geometry.
    gdf = geopandas.GeoDataFrame(
        {"id": [1, 2, 3]},
        geometry=[
            shapely.Point(9.509063050992363, 47.159518954710954),
            shapely.Point(9.0, 47.0),
            None,
        ],
        crs="EPSG:4326",
    )
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        out = locator.reverse_frame(gdf)
    assert list(out.columns[-len(geofind.REVERSE_COLUMNS):]) == list(geofind.REVERSE_COLUMNS)
    assert out["address"][0] == "Landstrasse 120"
    assert out["side"][0] == "R"
    assert out["found"].tolist() == [True, False, False]
    assert out["fid"].isna().tolist() == [False, True, True]
    assert any(issubclass(w.category, geofind.GeocodeWarning) for w in caught)
