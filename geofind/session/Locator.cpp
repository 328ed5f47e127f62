#include "geofind/session/Locator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "find/FindObject.h"
#include "find/FindRules.h"
#include "geofind/session/AnswerPrecision.h"
#include "geofind/session/DictionaryHold.h"
#include "geofind/session/InsetReach.h"
#include "geofind/session/LocatorShared.h"
#include "geofind/session/MeasuredOffset.h"
#include "host/DistanceUnits.h"
#include "geofind/session/ReasonFacts.h"
#include "geofind/session/ReasonCache.h"
#include "geofind/session/ReasonNames.h"
#include "geofind/session/typed/CanonicalName.h"
#include "geofind/session/ReverseTypes.h"
#include "geofind/session/RowReader.h"
#include "geofind/session/SourceChecks.h"
#include "geofind/session/StreetPoints.h"
#include "geofind/session/typed/SegmentsOfStreet.h"
#include "geofind/session/typed/TypedAddress.h"
#include "geofind/session/reverse/ReverseLookup.h"
#include "geofind/gis/LayerNames.h"
#include "host/DistanceUnits.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace geocoder {

namespace {

// The component copies at most this many bytes of a search or region text,
// and rewrites names in a buffer of kNormalizeBuffer bytes.
using find_rules::kMaxSearchText;
using find_rules::kNormalizeBuffer;

// Decimal places of `resolution` when it is a whole number of some 10^-d
// (d up to 12, as the defaults 0.001 and 1e-7 are), else -1.
int DecimalsOf(double resolution) {
  double scaled = resolution;
  for (int decimals = 0; decimals <= 12; ++decimals, scaled *= 10.0) {
    if (std::abs(scaled - std::round(scaled)) <= 1e-9 * scaled) return decimals;
  }
  return -1;
}

// Table points lie a whole number of resolutions from an origin that is a
// whole number of resolutions too, so a result point holds no more decimals
// than the resolution: rounding to them drops only the binary noise of
// origin + k * resolution (44.58299999999997 for 44.583).
double RoundToDecimals(double value, int decimals) {
  if (decimals < 0 || !std::isfinite(value)) return value;
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(value * scale) / scale;
  return std::isfinite(rounded) ? rounded : value;
}
using find_rules::kCandidateNameBuffer;

// Texts the component would cut short or end early are refused, so that a
// search never runs on less than what was asked for.
void CheckText(const std::string& text, const char* what, std::size_t limit) {
  if (text.size() > limit) {
    throw Error(Error::Kind::kUsage, std::string(what) + " is longer than " +
                                         std::to_string(limit) + " bytes (" +
                                         std::to_string(text.size()) + ")");
  }
  if (text.find('\0') != std::string::npos) {
    throw Error(Error::Kind::kUsage, std::string(what) + " holds a NUL character");
  }
}

gis::LoadedLayer Load(const std::string& source, const gis::LayerOptions& options) {
  try {
    return gis::LoadLayer(source, options);
  } catch (const gis::LoadError& error) {
    throw SessionError(error);
  }
}

std::string LayerLabel(const gis::LoadedLayer& layer) {
  std::string label = layer.source;
  if (!layer.layerName.empty()) label += " (layer " + layer.layerName + ")";
  return label;
}

// A column the Find object is to search must exist and hold no geometry.
void CheckColumn(const gis::LoadedLayer& layer, uint32_t column, const char* option) {
  const uint32_t count = layer.table->ColumnCount();
  if (column == 0 || column >= count) {
    throw Error(Error::Kind::kUsage, LayerLabel(layer) + ": " + option + " " +
                                         std::to_string(column) +
                                         " is out of range (attribute columns are 1 to " +
                                         std::to_string(count == 0 ? 0 : count - 1) + ")");
  }
}

// The column of the field `name` (ASCII case ignored), or `number` when no
// name is given. Throws Error (kUsage) naming the fields there are.
uint32_t ColumnByName(const gis::LoadedLayer& layer, uint32_t number, const std::string& name,
                      const char* option) {
  if (name.empty()) return number;
  const MemTable& table = *layer.table;
  std::string known;
  for (uint32_t column = 1; column < table.ColumnCount(); ++column) {
    const std::string field = table.ColumnName(column);
    if (field.size() == name.size() &&
        std::equal(field.begin(), field.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return column;
    }
    known += (known.empty() ? "" : ", ") + field;
  }
  throw Error(Error::Kind::kUsage, LayerLabel(layer) + ": " + option + " " + name +
                                       ": no such field (the fields are " + known + ")");
}

// A layer none of whose rows has a geometry has nothing to locate: most
// likely its geometry column was not recognised (a CSV without WKT).
void CheckGeometry(const gis::LoadedLayer& layer) {
  const MemTable& table = *layer.table;
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    if (table.GetGeometry(row, 0) != nullptr) return;
  }
  if (table.RowCount() == 0) return;
  throw Error(Error::Kind::kInput,
              LayerLabel(layer) +
                  ": no row has a geometry, so nothing can be located (for CSV, the geometry "
                  "goes in a WKT column)");
}

// Metres in one real unit of `layer`, for a geographic layer the length of
// a degree along a meridian (an offset to the east at a high latitude spans
// more degrees; the room at the default resolution is tens of degrees).
double MetresPerRealUnit(const gis::LoadedLayer& layer) {
  const GisCrs& crs = layer.crs;
  if (crs.kind == eCoordKindProjected) return crs.metresPerUnit;
  if (crs.kind == eCoordKindGeographic) {
    constexpr double kPi = 3.14159265358979323846;
    const double radius = crs.semiMajor > 0.0 ? crs.semiMajor : 6378137.0;
    return crs.degreesPerUnit * kPi / 180.0 * radius;
  }
  return 1.0;
}

// The room, in metres, between the bounds of every row's object and the edge
// of the table's 32-bit coordinates: a point on a street moved off it by no
// more stays representable.
SettingLimits LimitsOf(const gis::LoadedLayer& layer) {
  const MemTable& table = *layer.table;
  bool any = false;
  LRECT all{0, 0, 0, 0};
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const VnGeometry* object = table.GetGeometry(row, 0);
    if (object == nullptr || object->GetType() == eObjNone) continue;
    const LRECT bounds = object->GetBounds();
    if (!any) {
      all = bounds;
      any = true;
      continue;
    }
    all.xmin = std::min(all.xmin, bounds.xmin);
    all.ymin = std::min(all.ymin, bounds.ymin);
    all.xmax = std::max(all.xmax, bounds.xmax);
    all.ymax = std::max(all.ymax, bounds.ymax);
  }
  constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
  constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
  const int64_t room = std::min({int64_t{all.xmin} - kLow, kHigh - all.xmax,
                                 int64_t{all.ymin} - kLow, kHigh - all.ymax});
  SettingLimits limits;
  limits.maxOffsetMetres =
      static_cast<double>(room) * layer.frame.resolution * MetresPerRealUnit(layer);
  return limits;
}

std::string ColumnLabel(const gis::LoadedLayer& layer, uint32_t column) {
  return "column " + std::to_string(column) + " \"" + layer.table->ColumnName(column) +
         "\"";
}

}  // namespace

namespace {

// A piece of the load run on a second thread beside the rest, or here at
// once when no second thread is to be had. Wait() joins it and throws what
// it threw; the destructor joins it when the load fails first.
class BackgroundWork {
 public:
  BackgroundWork() = default;
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;
  ~BackgroundWork() {
    if (thread_.joinable()) thread_.join();
  }

  void Start(std::function<void()> work) {
    auto run = [this, work = std::move(work)] {
      try {
        work();
      } catch (...) {
        failure_ = std::current_exception();
      }
    };
    try {
      thread_ = std::thread(run);
    } catch (const std::system_error&) {
      run();
    }
  }

  void Wait() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::thread thread_;
  std::exception_ptr failure_;
};

// Builds, as part of the load, every index the finds read, so that the
// first find pays for none and Find objects on several threads may share
// the tables: the key order of the name column, and the region index of
// the region table on a second thread meanwhile. The searched table gets
// no region index: nothing looks for regions in it.
void PrepareIndexes(MemTable* table, uint32_t nameColumn, MemTable* regions,
                    uint32_t regionColumn) {
  BackgroundWork regionWork;
  if (regions != nullptr) {
    regionWork.Start([regions, regionColumn] {
      regions->PrepareSharedReading({regionColumn}, MemTable::RegionIndexes::kAll);
    });
  }
  table->PrepareSharedReading({nameColumn}, MemTable::RegionIndexes::kNone);
  regionWork.Wait();
}

// The address layer to load: the one given, or the `addresses` layer of a
// GeoPackage street table that holds one beside the street layer.
std::optional<std::pair<std::string, gis::LayerOptions>> AddressSource(const Sources& sources,
                                                                       const gis::LoadedLayer& table) {
  gis::LayerOptions layer = sources.addressesLayer;
  if (!sources.addresses.empty()) {
    if (layer.layer.empty() && gis::GeoPackageHolds(sources.addresses, "addresses")) {
      layer.layer = "addresses";
    }
    return std::make_pair(sources.addresses, layer);
  }
  if (!sources.findAddresses || table.driver != "GPKG" || table.layerName == "addresses") {
    return std::nullopt;
  }
  try {
    if (!gis::GeoPackageHolds(sources.table, "addresses")) return std::nullopt;
  } catch (const gis::LoadError&) {
    return std::nullopt;
  }
  if (layer.layer.empty()) layer.layer = "addresses";
  return std::make_pair(sources.table, layer);
}

// The street table with its name column checked.
gis::LoadedLayer LoadTable(const Sources& sources, uint32_t* nameColumn) {
  gis::LayerOptions tableLayer = sources.tableLayer;
  tableLayer.skipInvalid = tableLayer.skipInvalid || sources.skipInvalid;
  tableLayer.strict = tableLayer.strict || sources.strict;
  gis::LoadedLayer table = Load(sources.table, tableLayer);
  *nameColumn = ColumnByName(table, sources.nameColumn, sources.nameField, "name column");
  CheckColumn(table, *nameColumn, "name column");
  CheckGeometry(table);
  return table;
}

// The region table, checked against the street table; null without one,
// or when it holds no region (then a warning says so).
std::unique_ptr<gis::LoadedLayer> LoadRegions(const Sources& sources,
                                              const gis::LoadedLayer& table,
                                              uint32_t* regionColumn,
                                              std::vector<std::string>* warnings) {
  if (sources.regions.empty()) return nullptr;
  gis::LayerOptions regionsLayer = sources.regionsLayer;
  regionsLayer.skipInvalid = regionsLayer.skipInvalid || sources.skipInvalid;
  regionsLayer.strict = regionsLayer.strict || sources.strict;
  // A table `geofind prepare` wrote holds its regions as the layer
  // `regions` beside its streets.
  if (regionsLayer.layer.empty()) {
    try {
      if (gis::GeoPackageHolds(sources.regions, "regions")) regionsLayer.layer = "regions";
    } catch (const gis::LoadError&) {
      // Load below says what is wrong with the source.
    }
  }
  auto regions = std::make_unique<gis::LoadedLayer>(Load(sources.regions, regionsLayer));
  const uint32_t column =
      ColumnByName(*regions, sources.regionColumn, sources.regionField, "region column");
  CheckColumn(*regions, column, "region column");
  CheckGeometry(*regions);
  CheckRegionPolygons(*regions, warnings);
  CheckSameFooting(table, *regions);
  if (regions->table->RowCount() == 0) {
    // `prepare` writes an empty region layer for an extract without
    // boundaries: finds run as without a region table, and say so once.
    warnings->push_back(LayerLabel(*regions) +
                        ": the region table holds no region; finds run without regions");
    return nullptr;
  }
  *regionColumn = column;
  return regions;
}

// Each postcode's place: the one most of its address points name.
std::unordered_map<std::string, std::string> PostcodePlaces(const AddressPoints& addresses) {
  std::unordered_map<std::string, std::string> places;
  std::unordered_map<std::string, std::unordered_map<std::string, uint32_t>> counts;
  for (uint32_t row = 0; row < addresses.size(); ++row) {
    const AddressRecord record = addresses.Record(row);
    if (!record.postcode.empty() && !record.place.empty()) ++counts[record.postcode][record.place];
  }
  for (const auto& [postcode, named] : counts) {
    const auto most = std::max_element(named.begin(), named.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second < b.second : a.first > b.first;
    });
    places.emplace(postcode, most->first);
  }
  return places;
}

// The REGION of every segment by fid, when the table has that column.
std::unordered_map<int64_t, std::string> SegmentRegions(const MemTable& streets) {
  std::unordered_map<int64_t, std::string> regions;
  for (uint32_t column = 1; column < streets.ColumnCount(); ++column) {
    if (streets.ColumnName(column) != "REGION") continue;
    for (uint32_t row = 0; row < streets.RowCount(); ++row) {
      const CellView cell = streets.Cell(row, column);
      if (cell.kind != CellView::eText) continue;
      regions.emplace(streets.GetFid(row), std::string(cell.text, cell.length));
    }
  }
  return regions;
}

// The name index of an address point column; null without the column.
std::unique_ptr<NameIndex> PointColumnIndex(const AddressPoints& addresses, int column) {
  if (column <= 0) return nullptr;
  return std::make_unique<NameIndex>(*addresses.layer().table, static_cast<uint32_t>(column));
}

}  // namespace

Locator::Locator(const Sources& sources, const Settings& settings, SettingNaming naming) {
  if (sources.table.empty()) throw Error(Error::Kind::kUsage, "no table given");
  auto shared = std::make_shared<Shared>();
  // The dictionary first: the component reads it silently or not at all,
  // so an unreadable file is caught here.
  if (!sources.dictionary.empty()) {
    shared->dictionary = std::make_unique<DictionaryHold>(sources.dictionary);
    CheckDictionary(sources.dictionary, &shared->warnings);
  }
  shared->table = LoadTable(sources, &shared->nameColumn);
  shared->regions = LoadRegions(sources, shared->table, &shared->regionColumn, &shared->warnings);
  // The name indexes only read the tables' cells, which nothing below
  // changes (the key order and region indexes are kept apart from them):
  // built beside the rest of the load, or not at all for a literal or
  // reverse-only session that gives no reasons (the component's find and
  // the reverse lookup need none of them).
  BackgroundWork names;
  if ((!settings.literal.value_or(false) && sources.typedFinds) || sources.explainsMisses) {
    Shared& building = *shared;
    names.Start([&building] {
      std::call_once(building.namesBuilt, [&building] { BuildNameIndexes(building); });
    });
  }
  try {
    if (auto addresses = AddressSource(sources, shared->table)) {
      shared->addresses = std::make_unique<AddressPoints>(addresses->first, addresses->second,
                                                          sources.addressFields);
      const AddressPoints& points = *shared->addresses;
      shared->pointPlaces = PointColumnIndex(points, points.placeColumn());
      shared->pointPostcodes = PointColumnIndex(points, points.postcodeColumn());
      if (points.placeColumn() > 0 && points.postcodeColumn() > 0)
        shared->postcodePlaces = PostcodePlaces(points);
      const std::vector<std::string>& loaded = points.layer().warnings;
      shared->warnings.insert(shared->warnings.end(), loaded.begin(), loaded.end());
      shared->segmentRegions = SegmentRegions(*shared->table.table);
    }
  } catch (const gis::LoadError& error) {
    throw SessionError(error);
  }
  if (sources.strict && !shared->warnings.empty()) {
    throw Error(Error::Kind::kInput, shared->warnings.front() + " (--strict)");
  }
  // The places of a prepared table: beside its regions, else in the table's own file.
  if (!sources.regions.empty()) shared->placeNames = PlaceNames::Of(sources.regions);
  std::string placesSource = sources.regions;
  if (shared->placeNames == nullptr && shared->table.driver == "GPKG") {
    shared->placeNames = PlaceNames::Of(sources.table);
    placesSource = sources.table;
  }
  if (shared->placeNames != nullptr) shared->placeAreas = PlaceAreas::Of(placesSource);
  // The reverse indexes read the loaded cells only, as the name indexes do.
  BackgroundWork reverse;
  if (sources.reverse) {
    Shared& building = *shared;
    reverse.Start([&building] { BuildReverseIndexes(building); });
  }
  PrepareIndexes(shared->table.table.get(), shared->nameColumn,
                 shared->regions != nullptr ? shared->regions->table.get() : nullptr,
                 shared->regionColumn);
  shared->measuredOffset = MeasuredOffset(shared->table);
  names.Wait();
  reverse.Wait();
  shared_ = std::move(shared);
  find_ = CreateFind();
  try {
    // A prepared table's measured offset, unless the settings give one.
    if (shared_->measuredOffset && !settings.offset) {
      const int units = settings.offsetUnits.value_or(this->settings().offsetUnits);
      const double perUnit = UnitToMetres(units);
      if (perUnit > 0.0) {
        Settings measured;
        measured.offset = shared_->measuredOffset->all / perUnit;
        measured.offsetUnits = units;
        const std::string problem =
            SettingsProblem(Merged(this->settings(), measured), limits(), naming);
        if (problem.empty()) Apply(measured, naming);
      }
    }
    Apply(settings, naming);
  } catch (...) {
    delete find_;
    throw;
  }
}

void Locator::BuildNameIndexes(Shared& shared) {
  if (shared.regions != nullptr) {
    shared.regionNames = std::make_unique<NameIndex>(*shared.regions->table, shared.regionColumn);
  }
  shared.streetNames = std::make_unique<NameIndex>(*shared.table.table, shared.nameColumn);
}

void Locator::EnsureNameIndexes() const {
  Shared& shared = *shared_;
  std::call_once(shared.namesBuilt, [&shared] { BuildNameIndexes(shared); });
}

Locator::Locator(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
  find_ = CreateFind();
}

Locator::~Locator() { delete find_; }

const StreetSegments& Locator::SegmentsOf(Shared& shared) {
  std::call_once(shared.segmentsBuilt,
                 [&shared] { shared.segments = std::make_unique<StreetSegments>(shared.table); });
  return *shared.segments;
}

const StreetSegments& Locator::Segments() const { return SegmentsOf(*shared_); }

void Locator::PrepareReverse() const { BuildReverseIndexes(*shared_); }

void Locator::BuildReverseIndexes(Shared& shared) {
  SegmentsOf(shared);
  if (shared.addresses != nullptr && shared.addresses->layer().crs.hash == shared.table.crs.hash) {
    StreetPointsOf(shared);
  }
}

ReverseResult Locator::Reverse(const ReverseRequest& request) {
  ReverseResult result;
  Reverse(request, &result);
  return result;
}

void Locator::Reverse(const ReverseRequest& request, ReverseResult* result) {
  ReverseTables tables;
  tables.table = &shared_->table;
  tables.nameColumn = shared_->nameColumn;
  tables.addressColumns = find_->HasAddressColumns();
  tables.segments = &Segments();
  tables.regions = shared_->regions.get();
  tables.regionColumn = shared_->regionColumn;
  tables.addresses = shared_->addresses.get();
  if (tables.addresses != nullptr && tables.addresses->layer().crs.hash == shared_->table.crs.hash) {
    tables.streetPoints = StreetPointsOf();
  }
  tables.settings = settings();
  if (!reverseScratch_) reverseScratch_ = std::make_unique<ReverseScratch>();
  ReverseGeocode(tables, request, reverseScratch_.get(), result);
}

const AddressPoints* Locator::addressPoints() const { return shared_->addresses.get(); }

FindObject* Locator::CreateFind() const {
  Shared& shared = *shared_;
  MemTable* regions = shared.regions != nullptr ? shared.regions->table.get() : nullptr;
  FindObject* find = FindObject::Create(shared.table.table.get(), shared.nameColumn, regions,
                                        regions != nullptr ? shared.regionColumn : 0);
  if (find == nullptr) {
    std::string message = LayerLabel(shared.table) + ": cannot be searched by " +
                          ColumnLabel(shared.table, shared.nameColumn);
    if (regions != nullptr) {
      message += " with regions " + LayerLabel(*shared.regions) + " " +
                 ColumnLabel(*shared.regions, shared.regionColumn);
    }
    throw Error(Error::Kind::kInput, message + " (no geometry column, or out of memory)");
  }
  return find;
}

std::unique_ptr<Locator> Locator::Share() const {
  // Every index the reads of several threads need was built at the load.
  std::unique_ptr<Locator> copy(new Locator(shared_));
  copy->Apply(AllSettings(settings()));
  return copy;
}

void Locator::Apply(const Settings& requested, SettingNaming naming) {
  const std::string problem = SettingsProblem(Merged(settings(), requested), limits(), naming);
  if (!problem.empty()) throw Error(Error::Kind::kUsage, problem);
  for (const SettingRow& row : SettingRows()) {
    const std::optional<SettingValue> value = row.requested(requested);
    if (!value) continue;
    if (row.onFindObject()) {
      row.toFind(*find_, *value);
    } else {
      row.hold(session_, *value);
    }
  }
}

SettingValues Locator::settings() const {
  SettingValues values = session_;
  for (const SettingRow& row : SettingRows()) {
    if (row.onFindObject()) row.hold(values, row.fromFind(*find_));
  }
  return values;
}

const SettingLimits& Locator::limits() const {
  std::call_once(shared_->limitsMade, [this] { shared_->limits = LimitsOf(shared_->table); });
  return shared_->limits;
}

bool Locator::hasAddressColumns() const { return find_->HasAddressColumns(); }
bool Locator::hasRegionTable() const { return find_->HasRegionTable(); }

FindResult Locator::Find(const FindRequest& request) {
  if (session_.literal || !request.restart || !request.text) return FindLiteral(request);
  if (request.text) CheckText(*request.text, "search text", kMaxSearchText);
  if (request.region) CheckText(*request.region, "region text", kMaxSearchText);
  EnsureNameIndexes();
  FindResult result = FindTyped(request);
  // Literal finds (serve's and Python's literal included) never come here:
  // they reach the component untouched and take no address point.
  AnswerFromAddressPoint(request, &result);
  SettleAnswer(&result, find_->HasAddressColumns());
  return result;
}

FindResult Locator::FindLiteral(const FindRequest& request) {
  if (request.text) CheckText(*request.text, "search text", kMaxSearchText);
  if (request.region) CheckText(*request.region, "region text", kMaxSearchText);
  if (request.text) find_->SetSearchText(request.text->c_str());
  if (request.region) find_->SetRegionText(request.region->c_str());
  if (request.text) text_ = *request.text;
  if (request.region) region_ = *request.region;

  FindResult result;
  result.found = find_->Find(request.restart);
  result.code = find_->GetResultCode();
  result.nameResult = find_->GetNameResult();
  result.locationResult = find_->GetLocationResult();
  result.regionResult = find_->GetRegionResult();
  result.exact = find_->IsExactMatch();
  result.normalized = find_->IsNormalized();
  result.numberOutOfRange = find_->IsNumberOutOfRange();
  result.noIntersection = find_->IsNoIntersection();
  result.ambiguous = find_->IsAmbiguous();
  if (result.found) {
    const DPOINT point = find_->GetResultPoint();
    const int decimals = DecimalsOf(shared_->table.frame.resolution);
    result.point = Point{RoundToDecimals(point.x, decimals), RoundToDecimals(point.y, decimals)};
    result.lonlat = LonLatOf(*result.point);
    if (const RowRef* row = find_->GetResultRow()) result.row = ReadRow(shared_->table, row);
  }
  if (request.drainCandidates) result.candidates = DrainCandidates();
  AddReason(request, &result);
  SettleAnswer(&result, find_->HasAddressColumns());
  return result;
}

void Locator::AddReason(const FindRequest& request, FindResult* result) {
  if (!request.withReason) return;
  const bool reasonReadsCandidates =
      !result->found &&
      (result->nameResult == eNameNotFound || result->regionResult != eRegionClear);
  if (!request.drainCandidates && request.drainForReason && reasonReadsCandidates) {
    result->candidates = DrainCandidates();
  }
  result->reason = Explain(*result);
}

std::string Locator::Explain(const FindResult& result) const {
  if (!reasonCache_) reasonCache_ = std::make_unique<ReasonCache>();
  // The commonest miss of a literal batch, a street not found, is told
  // alike for every number of that street: its sentence is kept.
  const std::optional<std::string> key =
      StreetMissingKey(result, text_, find_->GetNumberAfterName(), find_->GetAcceptBestMatch(),
                       find_->GetCollectCandidates(), find_->GetCandidateCount());
  if (key) {
    if (const std::string* known = reasonCache_->Sentence(*key)) return *known;
  }
  std::string reason = Compose(result);
  if (key) reasonCache_->KeepSentence(*key, reason);
  return reason;
}

std::string Locator::Compose(const FindResult& result) const {
  Shared& shared = *shared_;
  // The region areas are few and most reasons of a region find use them;
  // the name index only misses need.
  std::call_once(shared.regionsRead, [&shared] {
    if (shared.regions != nullptr) {
      shared.regionAreas = std::make_unique<RegionAreas>(*shared.regions, shared.regionColumn);
    }
  });
  ReasonTables tables;
  tables.table = &shared.table;
  tables.nameColumn = shared.nameColumn;
  tables.regions = shared.regions.get();
  tables.regionColumn = shared.regionColumn;
  tables.names = [&shared]() -> const ReasonNames* {
    std::call_once(shared.indexed, [&shared] {
      shared.names = std::make_unique<ReasonNames>(*shared.table.table, shared.nameColumn);
    });
    return shared.names.get();
  };
  tables.closeNames = [this]() -> const NameIndex* {
    EnsureNameIndexes();
    return shared_->streetNames.get();
  };
  tables.regionAreas = shared.regionAreas.get();
  if (!reasonCache_) reasonCache_ = std::make_unique<ReasonCache>();
  tables.cache = reasonCache_.get();
  ReasonAsked asked;
  for (const Correction& correction : result.corrections) {
    if (correction.kind == CorrectionKind::kFallbackNumber) {
      // Told with the location: the number asked, the end taken.
      char* end = nullptr;
      const long placed = std::strtol(correction.after.c_str(), &end, 10);
      if (end != correction.after.c_str()) asked.fallbackEnd = static_cast<int>(placed);
      continue;
    }
    if (correction.kind == CorrectionKind::kSpelling ||
        correction.kind == CorrectionKind::kCloseMatch) {
      asked.nameCorrected = true;
    }
    asked.bySchemeSide |= correction.kind == CorrectionKind::kSchemeSide;
    asked.corrections.push_back(
        DescribeCorrection(correction.kind, correction.before, correction.after));
  }
  if (result.typed) asked.typedNumber = result.typed->number;
  asked.typedFrontEnd = result.typed.has_value();
  asked.closeMatchTried = result.closeMatchTried;
  asked.text = text_;
  asked.regionText = region_;
  asked.settings = settings();
  asked.addressColumns = find_->HasAddressColumns();
  asked.regionTable = find_->HasRegionTable();
  return ComposeReason(result, GatherReasonFacts(tables, asked, result));
}

const StreetPoints* Locator::StreetPointsOf(Shared& shared) {
  if (shared.addresses == nullptr) return nullptr;
  std::call_once(shared.streetPointsBuilt, [&shared] {
    shared.streetPoints = std::make_unique<StreetPoints>(*shared.addresses, shared.table,
                                                         shared.nameColumn, shared.segmentRegions);
  });
  return shared.streetPoints.get();
}

Point Locator::RoundedPoint(double x, double y) const {
  const int decimals = DecimalsOf(shared_->table.frame.resolution);
  return Point{RoundToDecimals(x, decimals), RoundToDecimals(y, decimals)};
}

const StreetPoints* Locator::StreetPointsOf() const { return StreetPointsOf(*shared_); }

namespace {

// Whether every segment of `street` whose ranges hold `number` has a vertex
// (of geometry column 0) within `reach` metres of `at` (real coordinates).
bool SegmentsHoldingNear(const gis::LoadedLayer& layer, uint32_t nameColumn,
                         const std::string& street, int number, DPOINT at, double reach) {
  MemTable& table = *layer.table;
  for (const StreetSegment& segment : SegmentsOfStreet(table, nameColumn, street, nullptr, 0)) {
    if (!Holds(segment, number)) continue;
    const VnGeometry* geometry = table.GetGeometry(segment.row, 0);
    if (geometry == nullptr) continue;
    bool near = false;
    for (const auto& section : geometry->sections()) {
      for (LPOINT vertex : section) {
        DPOINT real{};
        COORDBLOCK info{};
        if (!table.activeConverter().ToOutputPoint(&vertex, &real, 1, &info)) continue;
        if (MetresBetween(layer, real, at) <= reach) {
          near = true;
          break;
        }
      }
      if (near) break;
    }
    if (!near) return false;
  }
  return true;
}

}  // namespace

void Locator::AnswerFromAddressPoint(const FindRequest& request, FindResult* result) {
  const AddressPoints* points = shared_->addresses.get();
  if (points == nullptr || !request.text || !find_->HasAddressColumns()) return;
  // The points' coordinates must be the table's to stand in for its answers.
  const GisCrs& crs = shared_->table.crs;
  if (points->layer().crs.hash != crs.hash) return;
  // The number as the typed front end read it ("18 a"), else as the text has it.
  std::optional<std::string> number;
  if (result->typed) {
    if (!result->typed->numberText.empty()) number = result->typed->numberText;
  } else {
    number = HouseNumberOfText(*request.text, find_->GetNumberAfterName());
  }
  if (!number) return;
  const std::optional<NumberParts> parts = SplitNumber(*number);
  if (!parts) return;
  const StreetPoints& streetPoints = *StreetPointsOf();
  StreetPoints::Query query;
  query.number = *parts;
  std::string street;
  if (result->found && result->row && result->point) {
    const uint32_t column = shared_->nameColumn;
    if (column == 0 || column > result->row->fields.size()) return;
    const auto* name = std::get_if<std::string>(&result->row->fields[column - 1].second);
    if (name == nullptr) return;
    street = *name;
    query.place = streetPoints.PlaceOfSegment(result->row->fid);
    query.near = DPOINT{result->point->x, result->point->y};
    query.scheme = streetPoints.SchemeOfRow(result->row->rowIndex);
  } else if (!result->found && !result->numberInSeveralPlaces &&
             (result->nameResult == eNameFound || result->nameResult == eNameNormalized)) {
    // (Not when the typed front end found the number in several places of
    // the street and none named: one point of them is no answer.)
    // The street was found but no range holds the number: the typed
    // street, in the region asked for, or the one of its name and number.
    street = result->typed ? result->typed->text : *request.text;
    if (!result->typed) {
      const std::size_t at = street.rfind(*number);
      if (find_->GetNumberAfterName() && at != std::string::npos) {
        street.erase(at);
      } else if (street.find(*number) == 0) {
        street.erase(0, number->size());
      }
    }
    const std::string regionText =
        result->typed ? result->typed->place : (request.region ? *request.region : std::string());
    if (!TidyBlanks(regionText).empty()) {
      query.place = streetPoints.PlaceNamed(regionText);
      if (query.place == 0) return;  // no point of the street lies there
    }
  } else {
    return;
  }
  query.street = street;
  // Without a place to tell them apart, points of one street and number
  // farther apart than this are two streets of one name.
  constexpr double kOnePlaceMetres = 100.0;
  std::string account;
  DPOINT at{0.0, 0.0};
  // An answer a finer place narrowed takes no point of its number far
  // from it: that one stands on the other street of the name.
  const bool narrowed =
      query.near && std::any_of(result->corrections.begin(), result->corrections.end(),
                                [](const Correction& c) { return c.kind == CorrectionKind::kWithinPlace; });
  // So does an answer on a segment of no known place (a table without
  // REGION), of a point matched to no segment: far from it, it may stand on
  // another town's street of the name. (A point matched to a segment of the
  // name is that street's house, however far the ranges put the number.)
  const bool placeUnknown = query.near && query.place == 0;
  auto far = [&](DPOINT point, bool matched) {
    return (narrowed || (placeUnknown && !matched)) &&
           MetresBetween(shared_->table, point, *query.near) > kNarrowedPointReachMetres;
  };
  // The component left several candidates holding the number (no place to
  // choose by): a point answers only when they are one street, every one
  // of them near it; the answer then is the one street's, not ambiguous.
  const bool severalCandidates = !result->found && result->regionResult == eRegionSeveralNoText;
  auto candidatesApart = [&](DPOINT point) {
    return severalCandidates &&
           !SegmentsHoldingNear(shared_->table, shared_->nameColumn, street, parts->value, point,
                                kNarrowedPointReachMetres);
  };
  std::optional<StreetPoints::Own> own = streetPoints.OwnPoint(query, kOnePlaceMetres);
  if (own && (far(own->point->at, own->point->segmentFid != 0) || candidatesApart(own->point->at))) {
    own.reset();
  }
  std::optional<StreetPoints::Between> between;
  if (!own) between = streetPoints.Interpolate(query, kOnePlaceMetres);
  if (between &&
      (far(between->at, between->lower->segmentFid != 0 && between->higher->segmentFid != 0) ||
       candidatesApart(between->at))) {
    between.reset();
  }
  if (own) {
    at = own->point->at;
    result->source = PointSource::kAddressPoint;
    result->precision = Precision::kAddressPoint;
    result->close = own->close;
    const std::string used = points->Record(own->point->row).number;
    if (!own->close) {
      account = "answered by the house's own address point";
    } else if (own->point->suffix.empty()) {
      account = "answered by the house's own address point (of the number without its suffix)";
    } else {
      account = "answered by the address point of " + used + ", the nearest existing suffix of " +
                *number + " (close)";
    }
  } else if (between) {
    at = between->at;
    result->source = PointSource::kInterpolated;
    result->precision = Precision::kInterpolated;
    result->close = false;
    account = "placed between the address points " + points->Record(between->lower->row).number +
              " and " + points->Record(between->higher->row).number + " of " + street +
              ", in proportion to the numbers";
  } else {
    if (result->found) result->source = PointSource::kInterpolated;
    return;
  }
  result->found = true;
  if (severalCandidates) {
    // One street after all: its candidates are no longer left to choose.
    result->code += eRegionSeveralNoText;  // negative: the region part taken off
    result->regionResult = eRegionClear;
    result->ambiguous = false;
    // The sentence told of the ambiguity the points have settled.
    if (request.withReason) result->reason = Explain(*result);
  }
  const int decimals = DecimalsOf(shared_->table.frame.resolution);
  result->point = Point{RoundToDecimals(at.x, decimals), RoundToDecimals(at.y, decimals)};
  result->lonlat = LonLatOf(*result->point);
  // The ranges' account stays after it: it says what the segments hold.
  if (request.withReason) result->reason = account + "; " + result->reason;
}

std::optional<Point> Locator::LonLatOf(const Point& real) const {
  if (!shared_->table.crs.HasCrs()) return std::nullopt;
  Point lonlat;
  if (!gis::ToLonLat(shared_->table, real.x, real.y, &lonlat.x, &lonlat.y)) return std::nullopt;
  return lonlat;
}

std::optional<Candidate> Locator::NextCandidate() {
  char name[kCandidateNameBuffer] = "";
  RowRef* row = nullptr;
  int score = 0;
  if (!find_->GetNextCandidate(name, &row, &score)) return std::nullopt;
  // The reference is ours now; read the row and let it go.
  std::unique_ptr<RowRef> owned(row);
  Candidate candidate;
  candidate.name = name;
  candidate.score = score;
  if (owned != nullptr) candidate.row = ReadRow(shared_->table, owned.get());
  return candidate;
}

std::vector<Candidate> Locator::DrainCandidates() {
  std::vector<Candidate> all;
  while (std::optional<Candidate> next = NextCandidate()) all.push_back(std::move(*next));
  return all;
}

void Locator::DiscardCandidates() {
  char name[kCandidateNameBuffer] = "";
  RowRef* row = nullptr;
  int score = 0;
  while (find_->GetNextCandidate(name, &row, &score)) {
    delete row;
    row = nullptr;
  }
}

std::pair<bool, std::string> Locator::Normalize(const std::string& text) {
  CheckText(text, "text to normalize", kNormalizeBuffer - 1);
  char buffer[kNormalizeBuffer] = "";
  std::memcpy(buffer, text.data(), text.size());
  const bool changed = find_->NormalizeName(buffer);
  return {changed, std::string(buffer)};
}

int Locator::Score(const std::string& a, const std::string& b) {
  return NameSimilarity(a.c_str(), b.c_str());
}

const gis::LoadedLayer& Locator::table() const { return shared_->table; }
const gis::LoadedLayer* Locator::regions() const { return shared_->regions.get(); }
FindObject& Locator::findObject() { return *find_; }
uint32_t Locator::nameColumn() const { return shared_->nameColumn; }
uint32_t Locator::regionColumn() const { return shared_->regionColumn; }
std::pair<std::size_t, std::size_t> Locator::nameIndexUse() const {
  EnsureNameIndexes();
  return {shared_->streetNames->DistinctNames(), shared_->streetNames->BytesUsed()};
}

std::vector<std::string> Locator::warnings() const {
  std::vector<std::string> all = shared_->table.warnings;
  if (shared_->regions != nullptr) {
    all.insert(all.end(), shared_->regions->warnings.begin(), shared_->regions->warnings.end());
  }
  all.insert(all.end(), shared_->warnings.begin(), shared_->warnings.end());
  // The settings' own: a distance inset too long for some segments.
  const SettingValues held = settings();
  if (held.insetIsDistance && IsKnownUnit(held.insetUnits)) {
    const std::string reach =
        InsetReachWarning(*shared_->table.table, held.inset * UnitToMetres(held.insetUnits));
    if (!reach.empty()) all.push_back(reach);
  }
  return all;
}

}  // namespace geocoder
