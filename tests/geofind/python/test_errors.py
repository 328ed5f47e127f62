"""Bad input raises a Python error with the session's message; nothing
crashes the interpreter."""

import threading

import pytest

import geofind

from conftest import SAMPLE

STREETS = SAMPLE / "streets.csv"


@pytest.mark.parametrize(
    "kwargs,error,message",
    [
        (dict(table=SAMPLE / "no-such.csv"), FileNotFoundError, "no-such.csv"),
        (dict(table=STREETS, regions=SAMPLE / "no-regions.csv"), FileNotFoundError,
         "no-regions.csv"),
        (dict(table=STREETS, dictionary=SAMPLE / "no.dict"), FileNotFoundError, "no.dict"),
        (dict(table=STREETS, layer="avenues"), geofind.InputError, "avenues"),
        (dict(table=STREETS, fields=["NAME", "ZIP"]), geofind.InputError, "ZIP"),
        (dict(table=STREETS, crs="EPSG:999999"), geofind.InputError, "EPSG:999999"),
        (dict(table=SAMPLE / "README.md"), geofind.InputError, "README.md"),
        (dict(table=STREETS, name_column=9), ValueError, "name column 9"),
        (dict(table=STREETS, regions=SAMPLE / "districts.csv", region_column=3), ValueError,
         "region column 3"),
        (dict(table=STREETS, name_column=-1), ValueError, "name_column"),
        (dict(table=STREETS, name_column="NMAE"), ValueError, "no such field"),
        (dict(table=STREETS, name_column=""), ValueError, "name_column"),
        (dict(table=STREETS, resolution=0.0), ValueError, "resolution"),
    ],
)
def test_bad_sources(kwargs, error, message):
    table = kwargs.pop("table")
    # Both the built-in error and the package's own catch it.
    with pytest.raises(error, match=message):
        geofind.Locator(table, **kwargs)
    with pytest.raises(geofind.Error):
        geofind.Locator(table, **kwargs)


@pytest.mark.parametrize(
    "kwargs,error",
    [
        (dict(colour="red"), TypeError),
        (dict(accept_best_match="yes"), TypeError),
        (dict(accept_best_match=1), TypeError),
        (dict(candidate_count=2.0), TypeError),
        (dict(candidate_count=2 ** 40), ValueError),
        (dict(inset="wide"), TypeError),
        (dict(fields="NAME"), TypeError),
        (dict(rename=["NAME"]), TypeError),
    ],
)
def test_bad_settings_and_options(kwargs, error):
    with pytest.raises(error):
        geofind.Locator(STREETS, **kwargs)


@pytest.mark.parametrize(
    "kwargs,message",
    [
        (dict(inset=float("nan")), "inset must be a finite number"),
        (dict(inset=50.5), "inset must lie between 0 and 50"),
        (dict(inset=-1.0, inset_is_distance=True), "inset must be a distance of 0 or more"),
        (dict(candidate_count=-2), "candidate_count must be 0 or more"),
        (dict(offset=float("-inf")), "offset must be a finite number"),
        (dict(offset=-3), "offset must be 0 or more"),
        (dict(offset=5000, offset_units=8), "offset of 5000000 m would move points beyond"),
        (dict(offset_units=0), "offset_units must be a known unit"),
    ],
)
def test_settings_out_of_range(kwargs, message):
    with pytest.raises(ValueError, match=message):
        geofind.Locator(STREETS, **kwargs)
    loc = geofind.Locator(STREETS)
    before = loc.settings
    with pytest.raises(geofind.UsageError, match=message):
        loc.configure(**kwargs)
    assert loc.settings == before


def test_bad_attribute_values_leave_the_settings_alone():
    loc = geofind.Locator(STREETS)
    before = loc.settings
    with pytest.raises(TypeError):
        loc.accept_best_match = "no"
    with pytest.raises(ValueError):
        loc.inset_units = 2 ** 33
    with pytest.raises(ValueError, match="inset must lie between 0 and 50"):
        loc.inset = 51
    with pytest.raises(AttributeError):
        loc.colour = "red"
    with pytest.raises(AttributeError):
        loc.colour
    assert loc.settings == before


@pytest.mark.parametrize(
    "call,error",
    [
        (lambda loc: loc.find("x" * 256), ValueError),
        (lambda loc: loc.find("12 Main\0Street"), ValueError),
        (lambda loc: loc.find("\udcff"), ValueError),  # not encodable as UTF-8
        (lambda loc: loc.find(12), TypeError),
        (lambda loc: loc.find(None), ValueError),  # a restart needs a text
        (lambda loc: loc.find("12 Main Street", region=b"North"), TypeError),
        (lambda loc: loc.normalize("x" * 80), ValueError),
        # Read as "b'12 Main Street'" or as the number 100 (1) before.
        (lambda loc: loc.geocode([b"12 Main Street"]), TypeError),
        (lambda loc: loc.reverse("100", 5), TypeError),
        (lambda loc: loc.reverse(100, True), TypeError),
    ],
)
def test_bad_search_input(call, error):
    loc = geofind.Locator(STREETS)
    with pytest.raises(error):
        call(loc)
    # The Locator still works afterwards.
    assert loc.find("12 Main Street").found


def test_table_bytes_that_are_not_utf8_are_replaced(tmp_path):
    source = tmp_path / "latin1.csv"
    source.write_bytes(b'NAME,WKT\nStra\xdfe Eins,"LINESTRING (0 0, 100 0)"\n')
    loc = geofind.Locator(source, collect_candidates=True, candidate_count=3)
    result = loc.find("Strasse Eins")
    assert result.candidates[0].name == "Stra\ufffde Eins"
    assert result.candidates[0].row["fields"]["NAME"] == "Stra\ufffde Eins"


def test_threads_sharing_one_locator_take_turns():
    loc = geofind.Locator(STREETS)
    expected = loc.find("151 Main Street").point
    failures = []

    def finds():
        for _ in range(300):
            if loc.find("151 Main Street").point != expected:
                failures.append("find")

    def geocodes():
        for _ in range(5):
            out = loc.geocode(["151 Main Street"] * 500, threads=2)
            if not (out["x"] == expected[0]).all():
                failures.append("geocode")

    threads = [threading.Thread(target=f) for f in (finds, finds, geocodes, geocodes)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []


def test_loading_and_dropping_dictionaries_while_geocoding():
    """The dictionary is one per process: a Locator loaded with another one
    replaces it and dropping the last Locator of a dictionary frees it. Doing
    both while another thread geocodes must neither crash nor stop it."""
    from conftest import DICTIONARIES

    worker = geofind.Locator(STREETS, dictionary=DICTIONARIES / "us-streets.dict",
                             normalize=True)
    texts = ["151 Main Street", "12 Oak Avenue"] * 5000
    results = []

    def geocode():
        for _ in range(4):
            results.append(worker.geocode(texts, threads=2)["found"].sum())

    thread = threading.Thread(target=geocode)
    thread.start()
    while thread.is_alive():
        for name in ("de-streets.dict", "us-streets.dict"):
            loaded = geofind.Locator(STREETS, dictionary=DICTIONARIES / name)
            loaded.normalize("Oak Avenue")
            del loaded
    thread.join()
    assert len(results) == 4 and all(found == len(texts) for found in results)


def test_interrupt_stops_a_long_geocode():
    import _thread
    import time

    # Three million rows take half a minute or more on two threads; the
    # interrupt comes after the texts are handed over, while rows run.
    loc = geofind.Locator(STREETS)
    texts = ["151 Main Street"] * 3_000_000
    timer = threading.Timer(1.5, _thread.interrupt_main)
    started = time.monotonic()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        loc.geocode(texts, threads=2)
    timer.join()
    assert time.monotonic() - started < 15  # stopped, not run to the end
    assert loc.find("151 Main Street").found


# ---- Bad files: each is refused with one line naming the file (and the
# feature), or loads with a counted LoadWarning that strict=True refuses;
# no file is changed.

import math
import shutil
import struct
import warnings as warnings_module

from conftest import SOURCE_DIR

TOOL_DATA = SOURCE_DIR / "tests" / "geofind" / "cli" / "data"
# The first vertex of the first record of a polyline .shp: the file header
# (100), the record header (8), type (4), box (32), counts (8), a part (4).
FIRST_VERTEX = 100 + 8 + 4 + 32 + 8 + 4
GOOD_CSV = 'NAME,WKT\nMain Street,"LINESTRING (0 0, 100 0)"\n'


def _shapefile(folder, stem):
    for extension in (".shp", ".shx", ".dbf", ".prj"):
        shutil.copyfile(TOOL_DATA / f"town_lv95{extension}", folder / f"{stem}{extension}")
    return folder / f"{stem}.shp"


def _patch(path, offset, data):
    raw = bytearray(path.read_bytes())
    raw[offset:offset + len(data)] = data
    path.write_bytes(bytes(raw))


@pytest.fixture(scope="module")
def bad_files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("bad-files")
    _patch(_shapefile(folder, "nan"), FIRST_VERTEX, struct.pack("<d", math.nan))
    short = _shapefile(folder, "short").with_suffix(".dbf")
    raw = bytearray(short.read_bytes())
    header, record = struct.unpack("<HH", raw[8:12])
    raw[4:8] = struct.pack("<I", 40)
    short.write_bytes(bytes(raw[:header + 40 * record]))
    _shapefile(folder, "badprj").with_suffix(".prj").write_text('PROJCS["x",GARBAGE')
    gpkg = bytearray((TOOL_DATA / "town.gpkg").read_bytes())
    middle = len(gpkg) // 2
    gpkg[middle:middle + 8192] = b"\xab" * 8192
    (folder / "damaged.gpkg").write_bytes(bytes(gpkg))
    fgb = (TOOL_DATA / "town.fgb").read_bytes()
    (folder / "cut.fgb").write_bytes(fgb[:len(fgb) * 6 // 10])
    (folder / "stray.csv").write_text(GOOD_CSV + 'Far,"LINESTRING (0 0, 1e12 5)"\n')
    (folder / "huge.csv").write_text(GOOD_CSV + 'Far,"LINESTRING (0 0, 1e300 5)"\n')
    (folder / "zero.csv").write_text(GOOD_CSV + 'Dot,"LINESTRING (5 5, 5 5)"\n')
    (folder / "apart.csv").write_text(
        GOOD_CSV + 'Split,"MULTILINESTRING ((0 10, 10 10), (20 10, 30 10))"\n')
    (folder / "twofields.csv").write_text(
        'NAME,NAME,WKT\nMain Street,Other,"LINESTRING (0 0, 100 0)"\n')
    (folder / "points.csv").write_text('NAME,WKT\nNorth,"POINT (0 0)"\n')
    (folder / "address_lines.csv").write_text(
        'NUMBER,STREET,WKT\n1,Main Street,"LINESTRING (0 5, 40 5)"\n')
    (folder / "lv95.geojson").write_text(
        '{"type":"FeatureCollection","features":[{"type":"Feature","properties":'
        '{"NAME":"Main Street"},"geometry":{"type":"LineString","coordinates":'
        '[[2757000,1224600],[2757100,1224600]]}}]}')
    (folder / "binary.dict").write_bytes(b"ST\x00STREET\x01\x02")
    (folder / "feeds.dict").write_text('AVE AVENUE\n"ST" "ST JOHN"\n')
    return folder


def _snapshot(folder):
    return {p.name: p.read_bytes() for p in sorted(folder.iterdir())}


BAD_FILE_CASES = [
    ("nan.shp", {}, geofind.InputError, r"nan\.shp: layer nan, feature 0: vertex \(nan, "),
    ("huge.csv", {}, geofind.InputError, r"huge\.csv: layer huge, feature 2: .* implausibly far out"),
    ("stray.csv", {}, geofind.InputError, r"stray\.csv: 1 lines shrink to a point .*layer stray, feature 1"),
    ("lv95.geojson", {}, geofind.InputError, r"lv95\.geojson: layer lv95, feature 0: .* outside longitude"),
    ("short.shp", {}, geofind.InputError, r"short\.dbf: holds 40 records where .* 62 shapes"),
    ("badprj.shp", dict(strict=True), geofind.InputError, r"badprj\.prj: its coordinate system cannot be read"),
    ("damaged.gpkg", {}, geofind.InputError, r"damaged\.gpkg"),
    ("cut.fgb", {}, geofind.InputError, r"cut\.fgb: only 23 of its 62 features"),
    ("twofields.csv", {}, geofind.InputError, r"twofields\.csv: 'NAME' names 2 fields"),
    ("zero.csv", dict(strict=True), geofind.InputError, r"zero\.csv: 1 lines with one vertex"),
    ("apart.csv", dict(strict=True), geofind.InputError, r"apart\.csv: 1 multi-line geometries"),
    (STREETS, dict(regions="points.csv"), geofind.InputError, r"points.*no row is a polygon"),
    (STREETS, dict(regions=TOOL_DATA / "districts_wgs84.geojson"), geofind.InputError,
     r"has no coordinate system while"),
    (STREETS, dict(dictionary="binary.dict"), geofind.InputError, r"binary\.dict: not a dictionary"),
    (STREETS, dict(addresses="address_lines.csv"), geofind.InputError,
     r"address_lines\.csv \(layer address_lines\): no row is a point"),
    (STREETS, dict(dictionary="feeds.dict", strict=True), geofind.InputError,
     r"feeds\.dict: line 2: the replacement \"ST JOHN\" holds its own key"),
]


@pytest.mark.parametrize("table,kwargs,error,message", BAD_FILE_CASES,
                         ids=[f"{c[0] if isinstance(c[0], str) else 'streets'}-{i}"
                              for i, c in enumerate(BAD_FILE_CASES)])
def test_bad_files(bad_files, table, kwargs, error, message):
    kwargs = {k: (bad_files / v if isinstance(v, str) else v) for k, v in kwargs.items()}
    path = bad_files / table if isinstance(table, str) else table
    before = _snapshot(bad_files)
    with pytest.raises(error, match=message) as raised:
        geofind.Locator(path, **kwargs)
    assert "\n" not in str(raised.value)
    assert _snapshot(bad_files) == before


@pytest.mark.parametrize(
    "table,kwargs,warning",
    [
        ("zero.csv", {}, r"zero\.csv: 1 lines with one vertex or of zero length"),
        ("apart.csv", {}, r"apart\.csv: 1 multi-line geometries have parts that do not join"),
        ("huge.csv", dict(skip_invalid=True), r"huge\.csv: 1 features with invalid coordinates"),
        (STREETS, dict(dictionary="feeds.dict"), r"feeds\.dict: line 2"),
    ],
)
def test_counted_load_warnings(bad_files, table, kwargs, warning):
    kwargs = {k: (bad_files / v if isinstance(v, str) else v) for k, v in kwargs.items()}
    path = bad_files / table if isinstance(table, str) else table
    with pytest.warns(geofind.LoadWarning, match=warning):
        loc = geofind.Locator(path, **kwargs)
    with warnings_module.catch_warnings():
        warnings_module.simplefilter("ignore")
        assert loc.find("12 Main Street" if path == STREETS else "Main Street").found


def test_frame_with_two_columns_of_one_name():
    import pandas

    loc = geofind.Locator(STREETS)
    df = pandas.DataFrame([["12 Main Street", "x"]], columns=["address", "address"])
    with pytest.raises(geofind.UsageError, match="more than one column named address"):
        loc.geocode_frame(df, "address")
