import os
from dataclasses import dataclass
from typing import Any, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple, Union

import pandas

_Path = Union[str, "os.PathLike[str]"]
_Row = Dict[str, Any]

__version__: str
SETTINGS: Tuple[str, ...]
RESULT_COLUMNS: Tuple[str, ...]
REVERSE_COLUMNS: Tuple[str, ...]

class GeocodeWarning(UserWarning): ...
class LoadWarning(UserWarning): ...
class Error(Exception): ...
class InputError(Error): ...
class SourceNotFoundError(Error, FileNotFoundError): ...
class UsageError(Error, ValueError): ...

@dataclass(frozen=True)
class Candidate:
    name: str
    score: int
    row: Optional[_Row]

@dataclass(frozen=True)
class FindResult:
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
    row: Optional[_Row]
    candidates: List[Candidate] = ...
    typed: Optional[Dict[str, Any]] = ...
    corrections: List[Dict[str, str]] = ...
    guess: bool = ...
    source: Optional[str] = ...
    close: bool = ...
    precision: Optional[str] = ...
    reason: str = ...
    @property
    def fields(self) -> Dict[str, Any]: ...

@dataclass(frozen=True)
class ReverseResult:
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
    row: Optional[_Row]
    region: Optional[str]
    point: Tuple[float, float]
    lonlat: Optional[Tuple[float, float]]
    address_point: Optional[Dict[str, Any]]
    candidates: List[Dict[str, Any]] = ...
    between: Optional[Tuple[str, str]] = ...

class Locator:
    literal: bool
    number_after_name: bool
    normalize_names: bool
    accept_best_match: bool
    address_by_region: bool
    accept_single: bool
    collect_candidates: bool
    candidate_count: int
    inset: float
    offset: float
    inset_is_distance: bool
    inset_units: int
    offset_units: int
    max_distance: float
    address_distance: float
    street_fallback: bool
    def __init__(
        self,
        table: _Path,
        *,
        layer: Optional[str] = ...,
        name_column: int = ...,
        fields: Optional[Sequence[str]] = ...,
        rename: Optional[Mapping[str, str]] = ...,
        integer_fields: Optional[Sequence[str]] = ...,
        crs: Optional[str] = ...,
        resolution: Optional[float] = ...,
        regions: Optional[_Path] = ...,
        regions_layer: Optional[str] = ...,
        region_column: int = ...,
        regions_fields: Optional[Sequence[str]] = ...,
        regions_rename: Optional[Mapping[str, str]] = ...,
        regions_integer_fields: Optional[Sequence[str]] = ...,
        regions_crs: Optional[str] = ...,
        regions_resolution: Optional[float] = ...,
        dictionary: Optional[_Path] = ...,
        skip_invalid: bool = ...,
        strict: bool = ...,
        literal: bool = ...,
        addresses: Optional[_Path] = ...,
        addresses_layer: Optional[str] = ...,
        addresses_crs: Optional[str] = ...,
        address_number_field: Optional[str] = ...,
        address_street_field: Optional[str] = ...,
        address_place_field: Optional[str] = ...,
        address_postcode_field: Optional[str] = ...,
        find_addresses: bool = ...,
        reverse: bool = ...,
        number_after_name: bool = ...,
        normalize: bool = ...,
        normalize_names: bool = ...,
        accept_best_match: bool = ...,
        address_by_region: bool = ...,
        accept_single: bool = ...,
        collect_candidates: bool = ...,
        candidate_count: int = ...,
        inset: float = ...,
        offset: float = ...,
        inset_is_distance: bool = ...,
        inset_units: int = ...,
        offset_units: int = ...,
        max_distance: float = ...,
        address_distance: float = ...,
        street_fallback: bool = ...,
    ) -> None: ...
    @property
    def settings(self) -> Dict[str, Any]: ...
    def configure(self, **settings: Any) -> None: ...
    @property
    def has_address_columns(self) -> bool: ...
    @property
    def has_region_table(self) -> bool: ...
    @property
    def table_info(self) -> Dict[str, Any]: ...
    @property
    def regions_info(self) -> Optional[Dict[str, Any]]: ...
    @property
    def crs(self) -> Optional[str]: ...
    def find(
        self,
        text: Optional[str],
        region: Optional[str] = ...,
        restart: bool = ...,
        *,
        drain: bool = ...,
    ) -> FindResult: ...
    def next_candidate(self) -> Optional[Candidate]: ...
    def candidates(self) -> List[Candidate]: ...
    def normalize(self, text: str) -> str: ...
    def share(self) -> Locator: ...
    def geocode(
        self,
        texts: Iterable[Any],
        regions: Optional[Iterable[Any]] = ...,
        threads: Optional[int] = ...,
    ) -> pandas.DataFrame: ...
    def geocode_frame(
        self,
        df: pandas.DataFrame,
        text_column: str,
        region_column: Optional[str] = ...,
        threads: Optional[int] = ...,
    ) -> pandas.DataFrame: ...  # a geopandas.GeoDataFrame when GeoPandas is installed
    def reverse(
        self,
        x: float,
        y: float,
        *,
        lonlat: bool = ...,
        max_distance: Optional[float] = ...,
        address_distance: Optional[float] = ...,
        candidates: int = ...,
    ) -> ReverseResult: ...
    def reverse_frame(
        self,
        gdf: Any,
        *,
        max_distance: Optional[float] = ...,
        address_distance: Optional[float] = ...,
    ) -> Any: ...  # gdf's columns plus REVERSE_COLUMNS

def score(a: str, b: str) -> int: ...
