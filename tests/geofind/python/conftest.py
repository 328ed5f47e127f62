"""Shared paths and fixtures of the geofind package tests."""

import os
from pathlib import Path

import pytest

import geofind

SOURCE_DIR = Path(os.environ.get("GEOFIND_SOURCE_DIR", Path(__file__).resolve().parents[3]))
SAMPLE = SOURCE_DIR / "data" / "sample"
DICTIONARIES = SOURCE_DIR / "data" / "dictionaries"


def liechtenstein_dir():
    """The Liechtenstein streets and municipalities: the repository's copy,
    else the team's shared data beside the repository; None when neither is
    there."""
    for folder in (
        SOURCE_DIR / "data" / "liechtenstein",
        SOURCE_DIR / "data" / "osm-liechtenstein-2024",
        SOURCE_DIR.parent / "shared" / "data" / "osm-liechtenstein-2024",
    ):
        if (folder / "streets.gpkg").exists() and (folder / "regions.gpkg").exists():
            return folder
    return None


@pytest.fixture
def town():
    """The sample town's streets with its districts as regions."""
    return geofind.Locator(SAMPLE / "streets.csv", regions=SAMPLE / "districts.csv")


@pytest.fixture
def liechtenstein():
    folder = liechtenstein_dir()
    if folder is None:
        pytest.skip("Liechtenstein data not found")
    return folder
