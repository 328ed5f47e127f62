"""Geocode addresses and place names against GIS street tables.

A :class:`Locator` loads a street (or place) table from any vector source
GDAL reads, optionally a region table and an abbreviation dictionary, and
finds texts such as ``"12 Main Street"`` in it::

    import geofind
    loc = geofind.Locator("streets.gpkg", name_column=1,
                          regions="districts.gpkg", accept_best_match=True)
    loc.find("12 Main Street", region="North").point
    loc.geocode_frame(df, "address")      # a GeoDataFrame of points

:func:`geofind.dask.geocode` runs the same on a Dask cluster.
"""

from __future__ import annotations

import math
import os
import warnings
from dataclasses import dataclass, field
from typing import Any, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple

from . import _geofind
from ._geofind import Error, InputError, SourceNotFoundError, UsageError

__all__ = [
    "Candidate",
    "Error",
    "FindResult",
    "GeocodeWarning",
    "InputError",
    "LoadWarning",
    "Locator",
    "RESULT_COLUMNS",
    "REVERSE_COLUMNS",
    "ReverseResult",
    "SETTINGS",
    "SourceNotFoundError",
    "UsageError",
    "score",
]

# The session's settings, by their keyword and attribute names, from the
# settings table of the compiled part (each setting is described there once).
__version__: str = _geofind.__version__

SETTINGS: Tuple[str, ...] = tuple(_geofind.SETTINGS)

# Attribute names that differ from the keyword: `normalize` is also the
# method that rewrites a text, so the setting is the attribute
# `normalize_names` (the keyword `normalize` or `normalize_names`).
_SETTING_ALIASES: Dict[str, str] = {"normalize_names": "normalize"}


_SETTING_NAMES_BY_KEY: Dict[str, str] = {v: k for k, v in _SETTING_ALIASES.items()}


def _setting_name(name: str) -> Optional[str]:
    name = _SETTING_ALIASES.get(name, name)
    return name if name in SETTINGS else None


def _settings_arg(settings: Mapping[str, Any], caller: str) -> Dict[str, Any]:
    result: Dict[str, Any] = {}
    for key, value in settings.items():
        name = _setting_name(key)
        if name is None:
            raise TypeError(f"{caller} got an unexpected keyword argument '{key}'")
        result[name] = value
    return result


# Columns geocode adds, as the batch tool writes them (one list with it:
# geofind/session/BatchColumns.h).
RESULT_COLUMNS: Tuple[str, ...] = tuple(_geofind.RESULT_COLUMNS)

# Columns reverse_frame adds, as ``geofind batch --reverse`` writes them.
REVERSE_COLUMNS: Tuple[str, ...] = (
    "found",
    "method",
    "address",
    "street",
    "number",
    "side",
    "distance",
    "region",
    "fid",
)

# Keyword arguments that say where the tables come from (the rest of a
# Locator's keywords are settings).
_SOURCE_KEYWORDS: Tuple[str, ...] = (
    "layer",
    "name_column",
    "fields",
    "rename",
    "integer_fields",
    "crs",
    "resolution",
    "regions",
    "regions_layer",
    "region_column",
    "regions_fields",
    "regions_rename",
    "regions_integer_fields",
    "regions_crs",
    "regions_resolution",
    "dictionary",
    "skip_invalid",
    "strict",
    "addresses",
    "addresses_layer",
    "addresses_crs",
    "address_number_field",
    "address_street_field",
    "address_place_field",
    "address_postcode_field",
    "find_addresses",
    "reverse",
)


class GeocodeWarning(UserWarning):
    """Some rows of a geocode could not be searched (a text too long, say)."""


class LoadWarning(UserWarning):
    """A table or dictionary loaded, but with something counted or left out
    (parts of a street that do not join, lines of zero length, a dictionary
    rule that feeds on its own output). ``strict=True`` makes it an error."""


@dataclass(frozen=True)
class Candidate:
    """A close match or a located candidate handed out by a find."""

    name: str
    score: int
    row: Optional[Dict[str, Any]]  # {"fid": int, "fields": {name: value}} or None


@dataclass(frozen=True)
class FindResult:
    """The outcome of one find.

    ``code`` is ``name_result + location_result + region_result``, negative
    when nothing was found. ``point`` is in the table's own coordinates,
    ``lonlat`` in WGS 84 (None when the table has no CRS); both are None
    unless ``found``. ``row`` is ``{"fid": ..., "fields": {...}}`` of the
    matched row or None; :attr:`fields` is its fields (``result.fields["NAME"]``).
    ``reason`` says in one sentence why the find came out as it did.
    """

    found: bool
    code: int
    name_result: int
    location_result: int
    region_result: int
    exact: bool
    normalized: bool
    number_out_of_range: bool
    no_intersection: bool
    ambiguous: bool
    point: Optional[Tuple[float, float]]
    lonlat: Optional[Tuple[float, float]]
    row: Optional[Dict[str, Any]]
    candidates: List[Candidate] = field(default_factory=list)
    # What the typed front end read ({"text", "number", "number_text",
    # "place", "postcode", "state", "unit"}; None with ``literal``), the
    # corrections it made ({"kind", "before", "after"}) and whether the
    # answer rests on a guess.
    typed: Optional[Dict[str, Any]] = None
    corrections: List[Dict[str, str]] = field(default_factory=list)
    guess: bool = False
    # "address point" (the house's own point), "interpolated" (placed
    # between address points or along the ranges) or None; close: the point
    # of the nearest existing suffix of the number (16a for 16c, 16 for 16a).
    source: Optional[str] = None
    close: bool = False
    # How exactly the point stands for the address: "address point",
    # "interpolated", "range end", "street"; None when not found.
    precision: Optional[str] = None
    reason: str = ""

    @property
    def fields(self) -> Dict[str, Any]:
        """The matched row's fields by column name; empty when nothing was found."""
        return {} if self.row is None else dict(self.row["fields"])


@dataclass(frozen=True)
class ReverseResult:
    """The address at a point.

    ``method`` is ``"addressPoint"`` (a real address point answered),
    ``"interpolated"`` (the number lies between two address points or comes
    from the segment's range), ``"nearestPoint"`` (no range there: the
    number of the street's nearest address point) or ``"street"`` (the
    street carries no number there); None when nothing
    lies within the distance. ``address`` is the text in the table's custom
    (``"Landstrasse 39"`` with ``number_after_name``, else ``"39 Main St"``).
    ``side`` is ``"R"`` or ``"L"`` of the way the segment is drawn,
    ``distance`` metres on the ground, ``position`` 0..1 along the segment,
    ``on_street`` the nearest place on it; ``point`` is the point asked for in
    the table's coordinates. ``candidates`` lists the nearest streets (dicts
    of the same fields) when asked for.
    """

    found: bool
    method: Optional[str]
    address: Optional[str]
    street: Optional[str]
    number: Optional[str]
    house_number: Optional[int]
    side: Optional[str]
    distance: Optional[float]
    position: Optional[float]
    on_street: Optional[Tuple[float, float]]
    row: Optional[Dict[str, Any]]
    region: Optional[str]
    point: Tuple[float, float]
    lonlat: Optional[Tuple[float, float]]
    address_point: Optional[Dict[str, Any]]
    candidates: List[Dict[str, Any]] = field(default_factory=list)
    # With method "interpolated" from the address points: the numbers of the
    # two points on either hand; None when the segment's range gave it.
    between: Optional[Tuple[str, str]] = None


def _candidate(raw: Mapping[str, Any]) -> Candidate:
    return Candidate(raw["name"], raw["score"], raw["row"])


def _texts(values: Iterable[Any], what: str) -> List[str]:
    """The values as a list of str: missing values (None, NaN, NA) become
    empty texts, which find nothing; other non-text values their str()."""
    if isinstance(values, (str, bytes)):
        raise TypeError(f"{what} must be a sequence of texts, not a single text")
    if hasattr(values, "to_numpy"):  # pandas Series or Index
        values = values.to_numpy(dtype=object)
    na = _pandas_na()
    out: List[str] = []
    append = out.append
    for value in values:
        if isinstance(value, str):
            append(value)
        elif isinstance(value, (bytes, bytearray)):
            # str() would search "b'...'"; the encoding is the caller's to say.
            raise TypeError(f"{what} must be texts (str), not bytes: decode them first")
        elif value is None or value is na or (isinstance(value, float) and math.isnan(value)):
            append("")
        else:
            append(str(value))
    return out


def _coordinate(value: Any, what: str) -> float:
    """A coordinate as a float: a text ("100") or a bool is refused rather
    than read as a number."""
    if isinstance(value, (str, bytes, bytearray, bool)):
        raise TypeError(f"{what} must be a number, not {type(value).__name__}")
    return float(value)


def _pandas_na() -> Any:
    try:
        import pandas
    except ImportError:  # pragma: no cover
        return None
    return pandas.NA


def _available_cores() -> int:
    """Cores this process may run on (fewer than the machine's when pinned)."""
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def _frame_crs(info: Mapping[str, Any]) -> Optional[str]:
    crs = info["crs"]
    if crs["kind"] == "cartesian":
        return None
    if crs["epsg"]:
        return f"EPSG:{crs['epsg']}"
    return crs["definition"] or None


class Locator:
    """A street or place table, loaded once, and a Find object over it.

    ``table`` is any vector source GDAL reads (GeoPackage, Shapefile,
    GeoJSON, CSV with a WKT column, ...); ``layer`` picks a layer (default:
    the first) and ``name_column`` the attribute field of the names, by
    name (``"NAME"``) or number (1 is the first attribute field). ``fields`` picks and orders the attribute
    fields, ``rename`` renames some (``{"FULLNAME": "NAME"}``),
    ``integer_fields`` reads text fields as integers, ``crs`` assigns or
    overrides the coordinate system (``"EPSG:4326"``). The ``regions_*``
    keywords do the same for the optional region table. ``dictionary`` is an
    abbreviation dictionary file. A feature with a non-finite or far-off
    coordinate is an error, or left out with ``skip_invalid=True``;
    ``strict=True`` makes every load warning (:class:`LoadWarning`) an error.
    The indexes of :meth:`reverse` are built at load, beside the rest;
    ``reverse=False`` leaves them out until the first reverse lookup (less
    memory for a session that only finds).

    Every other keyword is a setting (see :data:`SETTINGS`), also readable
    and settable later as an attribute: ``loc.accept_best_match = True``
    (the setting ``normalize`` is the attribute ``normalize_names``, since
    :meth:`normalize` rewrites a text).

    Bad input raises :class:`FileNotFoundError` (a missing file),
    :class:`ValueError` (arguments out of range) or :class:`geofind.Error`
    with a one-line message naming the file, layer or column.

    One Locator is safe to use from several threads; they take turns,
    except in :meth:`geocode`, which runs on copies of its own.
    """

    def __init__(
        self,
        table: "os.PathLike[str] | str",
        *,
        layer: Optional[str] = None,
        name_column: "int | str" = 1,
        fields: Optional[Sequence[str]] = None,
        rename: Optional[Mapping[str, str]] = None,
        integer_fields: Optional[Sequence[str]] = None,
        crs: Optional[str] = None,
        resolution: Optional[float] = None,
        regions: "os.PathLike[str] | str | None" = None,
        regions_layer: Optional[str] = None,
        region_column: "int | str" = 1,
        regions_fields: Optional[Sequence[str]] = None,
        regions_rename: Optional[Mapping[str, str]] = None,
        regions_integer_fields: Optional[Sequence[str]] = None,
        regions_crs: Optional[str] = None,
        regions_resolution: Optional[float] = None,
        dictionary: "os.PathLike[str] | str | None" = None,
        skip_invalid: bool = False,
        strict: bool = False,
        addresses: "os.PathLike[str] | str | None" = None,
        addresses_layer: Optional[str] = None,
        addresses_crs: Optional[str] = None,
        address_number_field: Optional[str] = None,
        address_street_field: Optional[str] = None,
        address_place_field: Optional[str] = None,
        address_postcode_field: Optional[str] = None,
        find_addresses: bool = True,
        reverse: bool = True,
        **settings: Any,
    ) -> None:
        sources = dict(
            table=table,
            layer=layer,
            name_column=name_column,
            fields=fields,
            rename=rename,
            integer_fields=integer_fields,
            crs=crs,
            resolution=resolution,
            regions=regions,
            regions_layer=regions_layer,
            region_column=region_column,
            regions_fields=regions_fields,
            regions_rename=regions_rename,
            regions_integer_fields=regions_integer_fields,
            regions_crs=regions_crs,
            regions_resolution=regions_resolution,
            dictionary=dictionary,
            skip_invalid=skip_invalid,
            strict=strict,
            addresses=addresses,
            addresses_layer=addresses_layer,
            addresses_crs=addresses_crs,
            address_number_field=address_number_field,
            address_street_field=address_street_field,
            address_place_field=address_place_field,
            address_postcode_field=address_postcode_field,
            find_addresses=find_addresses,
            reverse=reverse,
        )
        core = _geofind.Locator(sources, _settings_arg(settings, "Locator()"))
        self._init(core, sources)
        for line in core.warnings():
            warnings.warn(line, LoadWarning, stacklevel=2)

    def _init(self, core: Any, sources: Dict[str, Any]) -> None:
        object.__setattr__(self, "_core", core)
        object.__setattr__(self, "_sources", sources)

    @classmethod
    def _wrap(cls, core: Any, sources: Dict[str, Any]) -> "Locator":
        locator = cls.__new__(cls)
        locator._init(core, sources)
        return locator

    # ---- settings as attributes

    def __getattr__(self, name: str) -> Any:
        setting = _setting_name(name) if not name.startswith("_") else None
        if setting is not None:
            return self._core.settings()[setting]
        raise AttributeError(f"'Locator' object has no attribute '{name}'")

    def __setattr__(self, name: str, value: Any) -> None:
        setting = _setting_name(name)
        if setting is None:
            raise AttributeError(f"'Locator' object has no setting '{name}'")
        self._core.apply({setting: value})

    def __dir__(self) -> List[str]:
        names = {_SETTING_NAMES_BY_KEY.get(s, s) for s in SETTINGS}
        return sorted(set(super().__dir__()) | names)

    @property
    def settings(self) -> Dict[str, Any]:
        """All settings as the Find object holds them."""
        return self._core.settings()

    def configure(self, **settings: Any) -> None:
        """Changes several settings at once (the same names as the keywords)."""
        self._core.apply(_settings_arg(settings, "configure()"))

    @property
    def has_address_columns(self) -> bool:
        """Whether the table binds as an address table (range columns 2 to 5)."""
        return self._core.has_address_columns()

    @property
    def has_region_table(self) -> bool:
        return self._core.has_region_table()

    @property
    def table_info(self) -> Dict[str, Any]:
        """Source, layer, row count, CRS and load warnings of the table."""
        return self._core.table_info()

    @property
    def regions_info(self) -> Optional[Dict[str, Any]]:
        """The same for the region table; None without one."""
        return self._core.regions_info()

    @property
    def crs(self) -> Optional[str]:
        """The table's CRS as ``"EPSG:n"`` or WKT; None when Cartesian."""
        return _frame_crs(self._core.table_info())

    # ---- single finds

    def find(
        self,
        text: Optional[str],
        region: Optional[str] = None,
        restart: bool = True,
        *,
        drain: bool = True,
    ) -> FindResult:
        """Finds ``text`` (refined by ``region`` when there is a region table).

        ``restart=False`` continues the previous find from the stage it
        reached, for example with a new ``region`` after an ambiguous one;
        then ``text`` or ``region`` None leaves that text as it was. On a
        restart, ``region`` None means no region.

        ``drain=True`` hands the candidate list out into the result's
        ``candidates``. A find that is to be continued, or whose candidates
        are read one by one with :meth:`next_candidate`, needs
        ``drain=False``.
        """
        if restart and text is None:
            raise UsageError("a find that restarts needs a text")
        if restart and region is None:
            region = ""
        raw = self._core.find(text, region, restart, drain)
        raw["candidates"] = [_candidate(c) for c in raw["candidates"]]
        return FindResult(**raw)

    def next_candidate(self) -> Optional[Candidate]:
        """Hands out the next candidate of the last find; None when none is left."""
        raw = self._core.next_candidate()
        return None if raw is None else _candidate(raw)

    def candidates(self) -> List[Candidate]:
        """Hands out all candidates left from the last find."""
        return [_candidate(c) for c in self._core.drain_candidates()]

    def normalize(self, text: str) -> str:
        """The text rewritten through the abbreviation dictionary."""
        return self._core.normalize(text)[1]

    def share(self) -> "Locator":
        """A new Locator over the same loaded tables, with these settings and
        its own search state; for one-per-thread use without reloading."""
        return Locator._wrap(self._core.share(), self._sources)

    # ---- many finds

    def geocode(
        self,
        texts: Iterable[Any],
        regions: Optional[Iterable[Any]] = None,
        threads: Optional[int] = None,
    ) -> Any:
        """Finds every text (with its region text) on ``threads`` threads
        (default: all cores) and returns a pandas DataFrame with the batch
        columns (:data:`RESULT_COLUMNS`) in input order. A pandas Series
        keeps its index. Missing texts (None, NaN) find nothing.

        ``x``, ``y``, ``lon``, ``lat`` are NaN and ``fid``, ``name`` missing
        where nothing was found (``lon``, ``lat`` also when the table has no
        CRS). A row the component cannot take (a text longer than 255 bytes)
        is not found with code 0, and a :class:`GeocodeWarning` says which.
        The ``reason`` column says why for every row.

        Misspelt names are found only with ``accept_best_match`` on,
        ``candidate_count`` above 0 (how many names next to where the typed
        one would stand are weighed) and ``collect_candidates`` off;
        abbreviations need a ``dictionary`` and ``normalize_names`` on.
        """
        import numpy
        import pandas

        index = texts.index if isinstance(texts, pandas.Series) else None
        text_list = _texts(texts, "texts")
        region_list = None if regions is None else _texts(regions, "regions")
        if region_list is not None and len(region_list) != len(text_list):
            raise UsageError(
                f"regions has {len(region_list)} items, texts has {len(text_list)}"
            )
        if threads is None:
            threads = _available_cores()
        raw = self._core.geocode(text_list, region_list, threads)
        if raw["refused_rows"]:
            warnings.warn(
                f"{raw['refused_rows']} row(s) could not be searched and are not found; "
                f"the first, row {raw['first_refused_row']}: {raw['first_refusal']}",
                GeocodeWarning,
                stacklevel=2,
            )
        has_row = raw["has_row"]
        texts = ("name", "street", "number", "place", "postcode", "unit", "corrections", "source",
                 "precision", "reason")
        columns = {key: raw[key] for key in RESULT_COLUMNS if key != "fid" and key not in texts}
        columns["fid"] = pandas.arrays.IntegerArray(raw["fid"], ~has_row)
        for key in texts:
            columns[key] = numpy.array(raw[key], dtype=object)
        return pandas.DataFrame(columns, index=index, columns=list(RESULT_COLUMNS))

    def geocode_frame(
        self,
        df: Any,
        text_column: str,
        region_column: Optional[str] = None,
        threads: Optional[int] = None,
    ) -> Any:
        """Geocodes ``df[text_column]`` (with ``df[region_column]``) and
        returns ``df``'s columns followed by the batch columns. With GeoPandas
        installed the result is a GeoDataFrame whose point geometry (empty
        where nothing was found) is in the table's CRS; otherwise a pandas
        DataFrame. A column of ``df`` named like a batch column is a
        ValueError (rename it first): nothing of ``df`` is overwritten.

        To write the result to a GeoPackage, rename ``fid`` first: GeoPackage
        takes a column of that name as its feature id, which must be unique,
        and several addresses may match one street segment.
        """
        import pandas

        for column in (text_column, region_column):
            if column is not None and column not in df.columns:
                raise KeyError(f"no column '{column}' in the frame")
        twice = sorted({str(c) for c in df.columns[df.columns.duplicated()]})
        if twice:
            raise UsageError("the frame has more than one column named " + ", ".join(twice))
        clashes = [c for c in RESULT_COLUMNS if c in df.columns]
        if clashes:
            raise UsageError(
                "the frame already has the result column(s) " + ", ".join(clashes)
            )
        regions = None if region_column is None else df[region_column]
        result = self.geocode(df[text_column], regions, threads)
        combined = pandas.concat([pandas.DataFrame(df), result], axis=1)
        return _as_geo_frame(combined, self.crs)

    # ---- reverse geocoding

    def reverse(
        self,
        x: float,
        y: float,
        *,
        lonlat: bool = False,
        max_distance: Optional[float] = None,
        address_distance: Optional[float] = None,
        candidates: int = 0,
    ) -> ReverseResult:
        """The address at the point (``x``, ``y``) in the table's coordinates
        (WGS 84 longitude and latitude with ``lonlat=True``): the nearest
        street within ``max_distance`` metres (default: the setting, 100),
        the side and the number its range puts there, or a real address
        point within ``address_distance`` metres (default: the setting, 25)
        when the table comes with them. ``candidates=N`` also lists the N nearest streets.

        A point that is not finite, out of range or far outside the table
        (most likely in another CRS) raises :class:`UsageError`.
        """
        options = dict(
            lonlat=lonlat,
            max_distance=max_distance,
            address_distance=address_distance,
            candidates=candidates,
        )
        return ReverseResult(**self._core.reverse(_coordinate(x, "x"), _coordinate(y, "y"), options))

    def reverse_frame(
        self,
        gdf: Any,
        *,
        max_distance: Optional[float] = None,
        address_distance: Optional[float] = None,
    ) -> Any:
        """Reverse-geocodes every point of the GeoDataFrame ``gdf`` (in any
        CRS: it is converted into the table's; without a CRS its points are
        taken as the table's coordinates) and returns ``gdf``'s columns
        followed by :data:`REVERSE_COLUMNS`. Rows without a point, or whose
        point cannot be used, are not found, and a :class:`GeocodeWarning`
        says why.
        """
        import numpy
        import pandas

        # A distance no lookup can use is the caller's, not each row's, fault.
        for name, value in (("max_distance", max_distance), ("address_distance", address_distance)):
            if value is None:
                continue
            if isinstance(value, bool) or not isinstance(value, (int, float)):
                raise TypeError(f"{name} must be a number")
            if not (math.isfinite(value) and value >= 0):
                raise UsageError(f"{name} must be a finite number of 0 or more, not {value!r}")
        clashes = [c for c in REVERSE_COLUMNS if c in gdf.columns]
        if clashes:
            raise UsageError(
                "the frame already has the result column(s) " + ", ".join(clashes)
            )
        geometry = gdf.geometry
        table_crs = self.crs
        if getattr(gdf, "crs", None) is not None:
            if table_crs is None:
                raise UsageError(
                    f"the frame is in {gdf.crs} but the table has no coordinate system"
                )
            geometry = geometry.to_crs(table_crs)
        usable = geometry.notna() & ~geometry.is_empty
        points = usable & (geometry.geom_type == "Point")
        # .x and .y refuse a series holding any line or polygon: read the
        # points alone, the other rows stay NaN (not found, reason below).
        mask = points.to_numpy()
        xs = numpy.full(len(geometry), numpy.nan)
        ys = numpy.full(len(geometry), numpy.nan)
        if mask.any():
            xs[mask] = geometry[mask].x.to_numpy(dtype=float)
            ys[mask] = geometry[mask].y.to_numpy(dtype=float)
        options = dict(max_distance=max_distance, address_distance=address_distance)
        raw = self._core.reverse_many(xs, ys, options)
        reasons = raw["reason"]
        for i, point in enumerate(points.to_numpy()):
            if not point:
                reasons[i] = "no point geometry"
        refused = [i for i, r in enumerate(reasons) if r is not None]
        if refused:
            warnings.warn(
                f"{len(refused)} row(s) could not be looked up and are not found; "
                f"the first, row {refused[0]}: {reasons[refused[0]]}",
                GeocodeWarning,
                stacklevel=2,
            )
        found = raw["found"]
        columns: Dict[str, Any] = {"found": found}
        for key in ("method", "address", "street", "number", "side"):
            columns[key] = numpy.array(raw[key], dtype=object)
        columns["distance"] = raw["distance"]
        columns["region"] = numpy.array(raw["region"], dtype=object)
        has_row = ~numpy.isnan(raw["distance"])
        columns["fid"] = pandas.arrays.IntegerArray(raw["fid"], ~has_row)
        result = pandas.DataFrame(columns, index=gdf.index, columns=list(REVERSE_COLUMNS))
        combined = pandas.concat([gdf, result], axis=1)
        return combined

    # ---- pickling: a Locator travels as its arguments and reloads there

    def __reduce__(self) -> Any:
        return (_rebuild_locator, (self._sources, self.settings))

    def __repr__(self) -> str:
        info = self.table_info
        return f"<geofind.Locator {info['source']!r} layer {info['layer']!r}, {info['rows']} rows>"


def _rebuild_locator(sources: Dict[str, Any], settings: Dict[str, Any]) -> Locator:
    arguments = dict(sources)
    table = arguments.pop("table")
    return Locator(table, **arguments, **settings)


def _as_geo_frame(frame: Any, crs: Optional[str]) -> Any:
    """``frame`` as a GeoDataFrame with points at x, y (None where x is NaN);
    the frame unchanged when GeoPandas is not installed."""
    try:
        import geopandas
    except ImportError:
        return frame
    import numpy

    x = frame["x"].to_numpy()
    y = frame["y"].to_numpy()
    points = _points(geopandas, x, y, numpy.isnan(x), crs)
    # An input column named geometry stays as it is.
    name = "geometry" if "geometry" not in frame.columns else "geofind_point"
    frame = frame.copy()
    frame[name] = points
    return geopandas.GeoDataFrame(frame, geometry=name, crs=crs)


def _points(geopandas: Any, x: Any, y: Any, missing: Any, crs: Optional[str]) -> Any:
    """A GeometryArray of points at x, y, None where ``missing``."""
    import numpy
    import shapely

    vectorized = (getattr(geopandas.options, "use_pygeos", False)
                  or not shapely.__version__.startswith("1."))
    if vectorized:
        points = geopandas.points_from_xy(x, y, crs=crs)
        if missing.any():
            points[missing] = None
        return points
    # Shapely 1 alone builds points one by one; filling an object array
    # element by element avoids numpy probing every point's array interface,
    # which costs more than making the points.
    from shapely.geometry import Point

    geometries = numpy.empty(len(x), dtype=object)
    for i in numpy.flatnonzero(~missing):
        geometries[i] = Point(x[i], y[i])
    return geopandas.array.GeometryArray(geometries, crs=crs)


def score(a: str, b: str) -> int:
    """The similarity score of two names (higher is closer)."""
    return _geofind.score(a, b)

