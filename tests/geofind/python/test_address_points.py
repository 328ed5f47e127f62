"""Address points of a prepared table answer finds, marked as such."""

import os
import subprocess

import pandas
import pytest

import geofind


@pytest.fixture
def prepared(tmp_path):
    tool = os.environ.get("GEOFIND_TOOL")
    if not tool:
        pytest.skip("geofind tool not built")
    streets = tmp_path / "streets.csv"
    streets.write_text('NAME,WKT\n"Main Street","LINESTRING (10.0 47.0, 10.001 47.0)"\n')
    points = tmp_path / "points.csv"
    points.write_text(
        "LON,LAT,NUMBER,STREET,CITY,POSTCODE\n"
        "10.0002,46.99995,2,Main Street,Town,1000\n"
        "10.0006,46.99995,6,Main Street,Town,1000\n"
        "10.0002,47.00005,1,Main Street,Town,1000\n"
        "10.0006,47.00005,5,Main Street,Town,1000\n"
    )
    out = tmp_path / "town.gpkg"
    subprocess.run([tool, "prepare", "--quiet", "--streets", str(streets), "--addresses",
                    str(points), "--crs", "EPSG:4326", "--output", str(out)], check=True)
    return out


def test_point_interpolated_and_close(prepared):
    loc = geofind.Locator(prepared)
    own = loc.find("6 Main Street")
    assert own.found and own.source == "address point" and not own.close
    assert own.point == pytest.approx((10.0006, 46.99995), abs=1e-7)
    between = loc.find("4 Main Street")
    assert between.found and between.source == "interpolated"
    close = loc.find("6a Main Street")
    assert close.source == "address point" and close.close
    # The reason says which point answered, and what the ranges hold.
    assert own.reason.startswith("answered by the house's own address point; found")
    assert close.reason.startswith(
        "answered by the house's own address point (of the number without its suffix); ")
    assert between.reason.startswith("placed between the address points 2 and 6 of Main Street")
    assert own.precision == "address point" and between.precision == "interpolated"
    # Halfway between 2 and 6 on their side, 4 by the two points.
    back = loc.reverse(10.0004, 46.99995, address_distance=1.0)
    assert back.method == "interpolated" and back.number == "4"
    assert back.between == ("2", "6")


def test_geocode_frame_has_the_source(prepared):
    loc = geofind.Locator(prepared)
    df = pandas.DataFrame({"address": ["2 Main Street", "4 Main Street", "9 Nowhere Road"]})
    out = loc.geocode_frame(df, "address")
    assert list(out["source"]) == ["address point", "interpolated", None]
