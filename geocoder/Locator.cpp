/*
 * Loads a street table and, when one is given, a region table, checks both, and answers searches
 * through a FindObject. The loaded tables sit in Shared behind a shared_ptr, while each Locator
 * has its own FindObject with its own texts, settings and candidates; Share makes another Locator
 * over the same tables. A search goes through Find, which hands the texts over, runs the
 * FindObject and copies its codes, point and row into plain values. Candidates are read from the
 * same FindObject afterwards, so they have to be fetched after the Find they belong to and before
 * the next one.
 */
#include "geocoder/Locator.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>

#include "find/FindObject.h"
#include "geocoder/DictionaryHold.h"
#include "geocoder/RowReader.h"
#include "geocoder/SourceChecks.h"
#include "memhost/MemTable.h"
#include "memhost/MemTableStore.h"
#include "names/NameSimilarity.h"

namespace geocoder {

namespace {

// The component copies at most this many bytes of a search or region text,
// and rewrites names in a buffer of kNormalizeBuffer bytes.
constexpr std::size_t kMaxSearchText = 255;
constexpr std::size_t kNormalizeBuffer = 80;

// Decimal places of `resolution` when it is a whole number of some 10^-d
// (d up to 12, as the defaults 0.001 and 1e-7 are), else -1.
int DecimalsOf(double resolution) {
  // Multiplies by ten until the value is whole: 0.001 gives 0.01, 0.1, then 1 and returns 3; 0.25
  // returns 2. The tolerance grows with the value, as repeated multiplication leaves a small
  // binary error. Zero returns 0; a negative or NaN resolution fails the comparison at every step
  // and ends at -1.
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
  // -1 from DecimalsOf means that no decimal step fits the resolution, so the value is left
  // unrounded.
  if (decimals < 0 || !std::isfinite(value)) return value;
  const double scale = std::pow(10.0, decimals);
  // With 3 decimals 44.58299999999997 becomes 44582.99999999997, rounds to 44583 and comes back as
  // 44.583. A very large value can overflow in the multiplication; the check below then returns it
  // as it came.
  const double rounded = std::round(value * scale) / scale;
  return std::isfinite(rounded) ? rounded : value;
}
constexpr std::size_t kCandidateNameBuffer = 256;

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

// Turns a gis::LoadError into this namespace's Error with the same message. A missing file keeps
// its own kind; any other load failure counts as bad input.
gis::LoadedLayer Load(const std::string& source, const gis::LayerOptions& options) {
  try {
    return gis::LoadLayer(source, options);
  } catch (const gis::LoadError& error) {
    throw Error(error.kind() == gis::LoadError::Kind::kFileNotFound ? Error::Kind::kFileNotFound
                                                                    : Error::Kind::kInput,
                error.what());
  }
}

std::string LayerLabel(const gis::LoadedLayer& layer) {
  std::string label = layer.source;
  if (!layer.layerName.empty()) label += " (layer " + layer.layerName + ")";
  return label;
}

// A column the Find object is to search must exist and hold no geometry.
void CheckColumn(const gis::LoadedLayer& layer, uint32_t column, const char* option) {
  // Column 0 holds the geometry, so a store of 4 columns accepts 1 to 3. The count is unsigned:
  // without the test for 0 in the message, an empty store would report 4294967295 as the last
  // column.
  const uint32_t count = layer.table->store().ColumnCount();
  if (column == 0 || column >= count) {
    throw Error(Error::Kind::kUsage, LayerLabel(layer) + ": " + option + " " +
                                         std::to_string(column) +
                                         " is out of range (attribute columns are 1 to " +
                                         std::to_string(count == 0 ? 0 : count - 1) + ")");
  }
}

// A layer none of whose rows has a geometry has nothing to locate: most
// likely its geometry column was not recognised (a CSV without WKT).
void CheckGeometry(const gis::LoadedLayer& layer) {
  const MemTable& table = *layer.table;
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    // One geometry is enough, so the scan normally ends after a few rows; only a table without any
    // is read to its end.
    if (table.GetGeometry(row, 0) != nullptr) return;
  }
  // A table without rows passes: there is no sign of an unrecognised geometry column in it.
  if (table.RowCount() == 0) return;
  throw Error(Error::Kind::kInput,
              LayerLabel(layer) +
                  ": no row has a geometry, so nothing can be located (for CSV, the geometry "
                  "goes in a WKT column)");
}

std::string ColumnLabel(const gis::LoadedLayer& layer, uint32_t column) {
  return "column " + std::to_string(column) + " \"" + layer.table->store().ColumnName(column) +
         "\"";
}

}  // namespace

// What all locators made from one another by Share have in common, kept alive by the last of them.
// `regions` is null when no region table was given, and the region column then goes unused.
// `prepared` belongs here rather than in Locator because the indexes are built once per set of
// tables, not once per locator.
struct Locator::Shared {
  gis::LoadedLayer table;
  std::unique_ptr<gis::LoadedLayer> regions;
  uint32_t nameColumn = 1;
  uint32_t regionColumn = 1;
  std::unique_ptr<DictionaryHold> dictionary;
  std::vector<std::string> warnings;  // the session's own
  std::once_flag prepared;
};

Locator::Locator(const Sources& sources, const Settings& settings) {
  if (sources.table.empty()) throw Error(Error::Kind::kUsage, "no table given");
  auto shared = std::make_shared<Shared>();
  // The dictionary first: the component reads it silently or not at all,
  // so an unreadable file is caught here.
  if (!sources.dictionary.empty()) {
    // Held in Shared, so the hold lasts as long as any locator over these tables.
    shared->dictionary = std::make_unique<DictionaryHold>(sources.dictionary);
    CheckDictionary(sources.dictionary, &shared->warnings);
  }
  gis::LayerOptions tableLayer = sources.tableLayer;
  // Either switch is enough: one set for all sources also applies to a layer whose own options
  // leave it off.
  tableLayer.skipInvalid = tableLayer.skipInvalid || sources.skipInvalid;
  tableLayer.strict = tableLayer.strict || sources.strict;
  shared->table = Load(sources.table, tableLayer);
  CheckColumn(shared->table, sources.nameColumn, "name column");
  CheckGeometry(shared->table);
  shared->nameColumn = sources.nameColumn;
  if (!sources.regions.empty()) {
    gis::LayerOptions regionsLayer = sources.regionsLayer;
    regionsLayer.skipInvalid = regionsLayer.skipInvalid || sources.skipInvalid;
    regionsLayer.strict = regionsLayer.strict || sources.strict;
    shared->regions = std::make_unique<gis::LoadedLayer>(Load(sources.regions, regionsLayer));
    CheckColumn(*shared->regions, sources.regionColumn, "region column");
    CheckGeometry(*shared->regions);
    CheckRegionPolygons(*shared->regions, &shared->warnings);
    CheckSameFooting(shared->table, *shared->regions);
    shared->regionColumn = sources.regionColumn;
  }
  // Looks only at the warnings gathered here from the dictionary and region checks; strictness
  // about a layer's own content was passed to the loader above. The first warning becomes the
  // error.
  if (sources.strict && !shared->warnings.empty()) {
    throw Error(Error::Kind::kInput, shared->warnings.front() + " (--strict)");
  }
  shared_ = std::move(shared);
  // CreateFind reads the tables and columns through shared_, so shared_ has to be set first; Apply
  // in turn needs find_.
  find_ = CreateFind();
  Apply(settings);
}

// Used by Share: takes over tables that are already loaded and checked. The new FindObject starts
// with its default settings until Share applies the others.
Locator::Locator(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
  find_ = CreateFind();
}

// The body runs before the members are destroyed, so the FindObject goes while shared_ still holds
// the tables it points into.
Locator::~Locator() { delete find_; }

FindObject* Locator::CreateFind() const {
  Shared& shared = *shared_;
  // Without a region table the FindObject gets a null table and region column 0.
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

// Makes a second locator over the same tables with this one's current settings; search texts and
// candidates are not carried over. The once_flag lets later calls, from copies too, skip the index
// building, and makes a simultaneous call wait until it is finished.
std::unique_ptr<Locator> Locator::Share() const {
  // Several Find objects read the tables from several threads: build every
  // index the reads need now, while only this thread uses them.
  std::call_once(shared_->prepared, [this] {
    shared_->table.table->PrepareSharedReading({shared_->nameColumn});
    if (shared_->regions != nullptr) {
      shared_->regions->table->PrepareSharedReading({shared_->regionColumn});
    }
  });
  std::unique_ptr<Locator> copy(new Locator(shared_));
  // Read back from the FindObject, so changes made since construction are included. Every field is
  // then set, leaving no default of the new FindObject in force. A new setting has to be added
  // here as well as in Apply and settings(), or copies would silently lose it.
  SettingValues values = settings();
  Settings all;
  all.numberAfterName = values.numberAfterName;
  all.normalizeNames = values.normalizeNames;
  all.acceptBestMatch = values.acceptBestMatch;
  all.addressByRegion = values.addressByRegion;
  all.acceptSingleCandidate = values.acceptSingleCandidate;
  all.collectCandidates = values.collectCandidates;
  all.insetIsDistance = values.insetIsDistance;
  all.candidateCount = values.candidateCount;
  all.insetUnits = values.insetUnits;
  all.offsetUnits = values.offsetUnits;
  all.inset = values.inset;
  all.offset = values.offset;
  copy->Apply(all);
  return copy;
}

// An unset optional leaves that setting as it is, so callers can change one without knowing the
// others.
void Locator::Apply(const Settings& s) {
  if (s.numberAfterName) find_->SetNumberAfterName(*s.numberAfterName);
  if (s.normalizeNames) find_->SetNormalizeNames(*s.normalizeNames);
  if (s.acceptBestMatch) find_->SetAcceptBestMatch(*s.acceptBestMatch);
  if (s.addressByRegion) find_->SetAddressByRegion(*s.addressByRegion);
  if (s.acceptSingleCandidate) find_->SetAcceptSingleCandidate(*s.acceptSingleCandidate);
  if (s.collectCandidates) find_->SetCollectCandidates(*s.collectCandidates);
  if (s.insetIsDistance) find_->SetInsetIsDistance(*s.insetIsDistance);
  if (s.candidateCount) find_->SetCandidateCount(*s.candidateCount);
  if (s.insetUnits) find_->SetInsetUnits(*s.insetUnits);
  if (s.offsetUnits) find_->SetOffsetUnits(*s.offsetUnits);
  if (s.inset) find_->SetInset(*s.inset);
  if (s.offset) find_->SetOffset(*s.offset);
}

SettingValues Locator::settings() const {
  SettingValues v;
  v.numberAfterName = find_->GetNumberAfterName();
  v.normalizeNames = find_->GetNormalizeNames();
  v.acceptBestMatch = find_->GetAcceptBestMatch();
  v.addressByRegion = find_->GetAddressByRegion();
  v.acceptSingleCandidate = find_->GetAcceptSingleCandidate();
  v.collectCandidates = find_->GetCollectCandidates();
  v.insetIsDistance = find_->GetInsetIsDistance();
  v.candidateCount = find_->GetCandidateCount();
  v.insetUnits = find_->GetInsetUnits();
  v.offsetUnits = find_->GetOffsetUnits();
  v.inset = find_->GetInset();
  v.offset = find_->GetOffset();
  return v;
}

bool Locator::hasAddressColumns() const { return find_->HasAddressColumns(); }
bool Locator::hasRegionTable() const { return find_->HasRegionTable(); }

FindResult Locator::Find(const FindRequest& request) {
  // Both texts are checked before either is handed over, so a refused request leaves the
  // FindObject's earlier texts in place. A text missing from the request is not touched, which
  // lets a follow-up call go on with the earlier one.
  if (request.text) CheckText(*request.text, "search text", kMaxSearchText);
  if (request.region) CheckText(*request.region, "region text", kMaxSearchText);
  if (request.text) find_->SetSearchText(request.text->c_str());
  if (request.region) find_->SetRegionText(request.region->c_str());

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
  // Point, lonlat and row stay unset when nothing was found; the codes and flags above are filled
  // in either way, since they tell why.
  if (result.found) {
    const DPOINT point = find_->GetResultPoint();
    const int decimals = DecimalsOf(shared_->table.frame.resolution);
    result.point = Point{RoundToDecimals(point.x, decimals), RoundToDecimals(point.y, decimals)};
    // Derived from the rounded point, so both positions in the result describe the same place.
    result.lonlat = LonLatOf(*result.point);
    if (const RowRef* row = find_->GetResultRow()) result.row = ReadRow(shared_->table, row);
  }
  // Undrained candidates stay with the FindObject for NextCandidate, DrainCandidates or
  // DiscardCandidates.
  if (request.drainCandidates) result.candidates = DrainCandidates();
  return result;
}

// Unset when the table has no coordinate system or the transformation fails; neither counts as an
// error of the search.
std::optional<Point> Locator::LonLatOf(const Point& real) const {
  if (!shared_->table.crs.HasCrs()) return std::nullopt;
  Point lonlat;
  if (!gis::ToLonLat(shared_->table, real.x, real.y, &lonlat.x, &lonlat.y)) return std::nullopt;
  return lonlat;
}

// Takes one candidate from the FindObject, or returns unset when there are no more. The row
// reference is owned before ReadRow runs, so it is freed even if reading throws. A candidate
// without a row keeps its name and score.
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

// Steps through the remaining candidates only to free their row references, without the cost of
// reading the rows.
void Locator::DiscardCandidates() {
  char name[kCandidateNameBuffer] = "";
  RowRef* row = nullptr;
  int score = 0;
  while (find_->GetNextCandidate(name, &row, &score)) {
    delete row;
    // Cleared so that a next candidate that brings no row cannot lead to deleting the same
    // reference twice.
    row = nullptr;
  }
}

std::pair<bool, std::string> Locator::Normalize(const std::string& text) {
  // 79 bytes at most, leaving one for the terminator. The copy below brings no NUL of its own; the
  // zero-filled buffer supplies it. NormalizeName then rewrites in place, and the text is returned
  // even when nothing changed.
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
// Null when the session has no region table.
const gis::LoadedLayer* Locator::regions() const { return shared_->regions.get(); }
FindObject& Locator::findObject() { return *find_; }
uint32_t Locator::nameColumn() const { return shared_->nameColumn; }

// Table warnings first, then those of the regions, then the session's own.
std::vector<std::string> Locator::warnings() const {
  std::vector<std::string> all = shared_->table.warnings;
  if (shared_->regions != nullptr) {
    all.insert(all.end(), shared_->regions->warnings.begin(), shared_->regions->warnings.end());
  }
  all.insert(all.end(), shared_->warnings.begin(), shared_->warnings.end());
  return all;
}

}  // namespace geocoder
