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
