"""Geocoding a Dask DataFrame on a ``dask.distributed`` cluster.

Each worker process loads the tables once, the first time it gets a
partition, and keeps that :class:`geofind.Locator` for every later partition
with the same arguments::

    import dask.dataframe as dd
    from dask.distributed import Client
    import geofind.dask

    client = Client("scheduler:8786")
    ddf = dd.read_csv("addresses-*.csv")
    out = geofind.dask.geocode(ddf, "address", table="streets.gpkg",
                               regions="districts.gpkg", accept_best_match=True)
    out.to_parquet("geocoded/")

The table, region and dictionary paths must be readable on every worker.
"""

from __future__ import annotations

import threading
from typing import Any, Dict, Optional, Tuple

import numpy
import pandas

import geofind

__all__ = ["geocode", "locator_for", "result_meta"]

# Locators of this process, by their arguments. A worker runs partitions on
# several threads at once; Locator.geocode is safe for that.
_locators: Dict[str, geofind.Locator] = {}
_locators_lock = threading.Lock()
# How many Locators this process has loaded (for checking that a worker
# reuses its Locator).
loads = 0


def _key(locator_args: Dict[str, Any]) -> str:
    return repr(sorted(locator_args.items(), key=lambda item: item[0]))


def locator_for(locator_args: Dict[str, Any]) -> geofind.Locator:
    """This process's Locator for ``locator_args`` (the keywords of
    :class:`geofind.Locator`, ``table`` among them), loaded on first use."""
    global loads
    key = _key(locator_args)
    with _locators_lock:
        locator = _locators.get(key)
        if locator is None:
            arguments = dict(locator_args)
            table = arguments.pop("table")
            locator = geofind.Locator(table, **arguments)
            _locators[key] = locator
            loads += 1
        return locator


def result_meta(meta: pandas.DataFrame) -> pandas.DataFrame:
    """The empty frame of :func:`geocode`'s partitions for input ``meta``."""
    empty = {
        "found": numpy.array([], dtype=bool),
        "code": numpy.array([], dtype=numpy.int32),
        "nameResult": numpy.array([], dtype=numpy.int32),
        "locationResult": numpy.array([], dtype=numpy.int32),
        "regionResult": numpy.array([], dtype=numpy.int32),
        "x": numpy.array([], dtype=float),
        "y": numpy.array([], dtype=float),
        "lon": numpy.array([], dtype=float),
        "lat": numpy.array([], dtype=float),
        "fid": pandas.array([], dtype="Int64"),
        "name": numpy.array([], dtype=object),
        "street": numpy.array([], dtype=object),
        "number": numpy.array([], dtype=object),
        "place": numpy.array([], dtype=object),
        "postcode": numpy.array([], dtype=object),
        "unit": numpy.array([], dtype=object),
        "corrections": numpy.array([], dtype=object),
        "guess": numpy.array([], dtype=bool),
        "source": numpy.array([], dtype=object),
        "precision": numpy.array([], dtype=object),
        "reason": numpy.array([], dtype=object),
    }
    result = pandas.DataFrame(empty, index=meta.index[:0], columns=list(geofind.RESULT_COLUMNS))
    return pandas.concat([meta.iloc[:0], result], axis=1)


def _geocode_partition(
    partition: pandas.DataFrame,
    text_column: str,
    region_text_column: Optional[str],
    threads: int,
    locator_args: Dict[str, Any],
) -> pandas.DataFrame:
    locator = locator_for(locator_args)
    regions = None if region_text_column is None else partition[region_text_column]
    result = locator.geocode(partition[text_column], regions, threads=threads)
    return pandas.concat([partition, result], axis=1)


def geocode(
    ddf: Any,
    text_column: str,
    region_text_column: Optional[str] = None,
    *,
    threads: int = 1,
    **locator_args: Any,
) -> Any:
    """Geocodes ``ddf[text_column]`` (with ``ddf[region_text_column]``) partition
    by partition and returns a Dask DataFrame of ``ddf``'s columns followed by
    the batch columns (:data:`geofind.RESULT_COLUMNS`), row for row what
    :meth:`geofind.Locator.geocode` gives on the whole frame.

    ``locator_args`` are :class:`geofind.Locator`'s keywords, ``table``
    required; ``region_column`` among them is the Locator's (the name column
    of the region table), not a column of ``ddf``. ``threads`` is the number of threads per partition: the
    cluster's worker threads already run partitions side by side.
    """
    if "table" not in locator_args:
        raise TypeError("geocode() needs the keyword argument 'table'")
    extra = {
        key
        for key in locator_args
        if key != "table"
        and key not in geofind._SOURCE_KEYWORDS
        and geofind._setting_name(key) is None
    }
    if extra:
        raise TypeError("geocode() got unexpected keyword argument(s) " + ", ".join(sorted(extra)))
    for column in (text_column, region_text_column):
        if column is not None and column not in ddf.columns:
            raise KeyError(f"no column '{column}' in the frame")
    clashes = [c for c in geofind.RESULT_COLUMNS if c in ddf.columns]
    if clashes:
        raise geofind.UsageError(
            "the frame already has the result column(s) " + ", ".join(clashes)
        )
    # Paths travel as text: a worker may not share the client's pathlib types.
    arguments = {
        key: (str(value) if hasattr(value, "__fspath__") else value)
        for key, value in locator_args.items()
    }
    return ddf.map_partitions(
        _geocode_partition,
        text_column,
        region_text_column,
        threads,
        arguments,
        meta=result_meta(ddf._meta),
    )


def _cached() -> Tuple[int, int]:
    """(Locators held, Locators loaded) in this process; for tests."""
    with _locators_lock:
        return len(_locators), loads
