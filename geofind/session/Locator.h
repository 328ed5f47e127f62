// A geocoding session: the street table (and optionally a region table and
// an abbreviation dictionary) loaded from GIS files, one Find object over
// them with its settings, and finds whose outcome comes back as plain data.
// The geofind tool, its map and the Python module all run finds through it.
//
// Threads: a Locator is used by one thread at a time. Several Locators may
// share the same loaded tables (see Locator::Share) and run in parallel,
// one per thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "geofind/session/AddressPoints.h"
#include "geofind/session/Correction.h"
#include "geofind/session/PointSource.h"
#include "geofind/session/Precision.h"
#include "geofind/session/SettingsTable.h"
#include "geofind/gis/LayerLoader.h"

class FindObject;
class MemTable;

namespace geocoder {

// Input the session cannot use: a file that is missing or unreadable, a
// column out of range, a table that does not bind, a dictionary that cannot
// be read. The message is one line and names the file, layer or column.
// `kind` lets callers map it onto their own error types.
class Error : public std::runtime_error {
 public:
  enum class Kind { kUsage, kFileNotFound, kInput };
  Error(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The session's error for a GIS load error: a missing source stays a
// missing file, anything else is bad input.
inline Error SessionError(const gis::LoadError& error) {
  return Error(error.kind() == gis::LoadError::Kind::kFileNotFound ? Error::Kind::kFileNotFound
                                                                   : Error::Kind::kInput,
               error.what());
}

// Where the tables come from.
struct Sources {
  std::string table;             // street or place table (any GDAL source)
  gis::LayerOptions tableLayer;  // layer, fields, renames, crs, ...
  uint32_t nameColumn = 1;
  // The name column by its field name (ASCII case ignored); set, it is
  // used in place of nameColumn.
  std::string nameField;
  std::string regions;  // region table; empty: none
  gis::LayerOptions regionsLayer;
  uint32_t regionColumn = 1;
  std::string regionField;  // as nameField, for regionColumn
  std::string dictionary;  // abbreviation dictionary; empty: none
  // Both tables: features with invalid coordinates are left out and counted
  // rather than refused (gis::LayerOptions::skipInvalid).
  bool skipInvalid = false;
  // Every warning of the load is an error instead.
  bool strict = false;
  // Real address points (geofind/session/AddressPoints.h); empty: none, unless
  // `table` is a GeoPackage with a layer `addresses` beside the street
  // layer and `findAddresses` is on.
  std::string addresses;
  gis::LayerOptions addressesLayer;  // layer empty: `addresses` in a GeoPackage, else the first
  AddressFields addressFields;
  bool findAddresses = true;
  // The session will tell why finds missed (reasons name a miss's closest
  // names from the front end's name index): that index is built at load,
  // beside the rest, even for a literal session, not at the first reason.
  bool explainsMisses = false;
  // The session will answer reverse lookups: their indexes (the street
  // segments', the address points' by street) are built at load, beside
  // the rest, so that no lookup builds one.
  bool reverse = false;
  // The session will do typed finds (the front end's). Off (a reverse-only
  // session), the front end's name indexes are not built at load; should a
  // typed find or a reason come after all, the first one builds them.
  bool typedFinds = true;
};

// One attribute value of a row: empty, integer, double or text.
using FieldValue = std::variant<std::monostate, int64_t, double, std::string>;

struct RowData {
  int64_t fid = 0;
  uint32_t rowIndex = 0;  // index into the table (Locator::table())
  std::vector<std::pair<std::string, FieldValue>> fields;  // column name, value; in column order
};

struct Candidate {
  std::string name;
  int score = 0;
  std::optional<RowData> row;
};

struct Point {
  double x = 0.0, y = 0.0;
};

// What the front end read in a typed address (FindResult::typed).
struct TypedReading {
  std::string text;    // the street text handed to the component (table's spelling)
  std::optional<int> number;
  std::string numberText;  // as typed: "4 a", "12-14"
  std::string place;   // the region text used (table's spelling), or the place as typed
  std::string postcode, state, unit;
};

struct FindResult {
  bool found = false;
  int code = 0, nameResult = 0, locationResult = 0, regionResult = 0;
  bool exact = false, normalized = false, numberOutOfRange = false, noIntersection = false,
       ambiguous = false;
  std::optional<Point> point;         // table's real coordinates; set only when found
  std::optional<Point> lonlat;        // WGS 84 longitude, latitude; unset when no CRS or not found
  std::optional<RowData> row;         // set only when found
  std::vector<Candidate> candidates;  // drained candidates, when asked for
  // Why, in one sentence built from the codes and the tables (see
  // geofind/session/Reason.h); empty when not asked for.
  std::string reason;
  // Set by the typed front end (not with literal): what it read, what it
  // corrected, and whether the answer rests on a guess (a close match of
  // the street or the region, or the one candidate lying in another region
  // than the one named).
  std::optional<TypedReading> typed;
  std::vector<Correction> corrections;
  bool guess = false;
  // For a find with a house number on a table with address points: the
  // house's own point or one placed along the ranges; kNone otherwise.
  // `close`: the point is of the number without its suffix (18 for 18a).
  PointSource source = PointSource::kNone;
  bool close = false;
  // Set by the typed front end when nothing was found: the close match of
  // the street it tried and that placed nothing (its reason is told).
  std::string closeMatchTried;
  // Set by the typed front end when nothing was found: no place was named
  // and the number exists (a range of its parity or an address point holds
  // it) in several places of the street.
  bool numberInSeveralPlaces = false;
  // How exactly the point stands for the address (geofind/session/Precision.h).
  Precision precision = Precision::kNone;
};

struct FindRequest {
  std::optional<std::string> text;    // unset: the search text stays as it is
  std::optional<std::string> region;  // unset: the region text stays as it is
  bool restart = true;
  bool drainCandidates = true;  // hand out the whole candidate list into the result
  bool withReason = true;       // fill FindResult::reason
  // Without drainCandidates: still drain the list into the result when the
  // find failed and the reason tells where the candidates lie (a list the
  // caller reads on is left alone otherwise).
  bool drainForReason = false;
};

struct ReverseRequest;
struct TypedAddress;
struct TypedPlace;
struct ReverseResult;
struct ReverseScratch;
class ReasonCache;
class StreetSegments;
class StreetPoints;

class Locator {
 public:
  // Loads the tables and the dictionary, creates the Find object and
  // applies `settings`. Throws Error; a bad setting is named in `naming`'s
  // front end.
  explicit Locator(const Sources& sources, const Settings& settings = {},
                   SettingNaming naming = SettingNaming::kJson);
  ~Locator();
  Locator(const Locator&) = delete;
  Locator& operator=(const Locator&) = delete;

  // A new Locator over the same loaded tables (no reload), with its own
  // Find object and this one's current settings; for one-per-thread use.
  // The tables were readied for reading from several threads at the load
  // (MemTable::PrepareSharedReading), so a share costs no index build.
  std::unique_ptr<Locator> Share() const;

  // Changes the settings `settings` asks for, or, when any setting would
  // then be out of its range (geofind/session/SettingsTable.h), none: throws Error
  // (kUsage) with one line naming the setting in `naming`'s front end.
  void Apply(const Settings& settings, SettingNaming naming = SettingNaming::kJson);
  SettingValues settings() const;
  // What the settings' checks know of the tables.
  const SettingLimits& limits() const;
  bool hasAddressColumns() const;
  bool hasRegionTable() const;

  // Throws Error (kUsage) for a search or region text of more than 255
  // bytes or holding a NUL: the component would search a shortened text.
  // Runs the typed front end unless `literal` is set or the request
  // continues a search (restart false, or no text).
  FindResult Find(const FindRequest& request);
  // The Find object alone, texts and settings untouched.
  FindResult FindLiteral(const FindRequest& request);
  // One GetNextCandidate; unset when the list is empty.
  std::optional<Candidate> NextCandidate();
  std::vector<Candidate> DrainCandidates();
  // Empties the candidate list without reading the candidates' rows.
  void DiscardCandidates();
  // Rewrites `text` through the dictionary; first: changed. Throws Error
  // (kUsage) for a text of more than 79 bytes, which the component's
  // buffer cannot hold.
  std::pair<bool, std::string> Normalize(const std::string& text);
  static int Score(const std::string& a, const std::string& b);

  // The address standing at a point (geofind/session/ReverseTypes.h, which the
  // caller includes). The segment index is built at load with
  // Sources::reverse, else on the first call, once for every Locator
  // sharing the tables. Throws Error (kUsage) for a point
  // that cannot be used, (kInput) for a table without street segments.
  ReverseResult Reverse(const ReverseRequest& request);
  // The same into `result`, whose storage is reused: a caller keeping one
  // result for many lookups allocates nothing per lookup once it has
  // grown. Left as it was when the lookup throws.
  void Reverse(const ReverseRequest& request, ReverseResult* result);
  // Builds the indexes Reverse reads now (when Sources::reverse has not
  // built them at load), once for every Locator sharing the tables, so
  // that no later Reverse pays for them. Throws std::bad_alloc.
  void PrepareReverse() const;
  // The address points loaded with the table; null without.
  const AddressPoints* addressPoints() const;

  // The loaded tables, for drawing and inspection.
  const gis::LoadedLayer& table() const;
  const gis::LoadedLayer* regions() const;  // null without a region table
  FindObject& findObject();
  // The searched column of table().
  uint32_t nameColumn() const;
  // The region table's name column (1 without a region table).
  uint32_t regionColumn() const;
  // Every warning of the load, one line each: the tables' and the session's
  // own (region rows without polygons, dictionary rules that feed on their
  // output).
  std::vector<std::string> warnings() const;
  // Distinct names in the front end's index of the searched column and the
  // bytes it holds.
  std::pair<std::size_t, std::size_t> nameIndexUse() const;
  // WGS 84 longitude and latitude of a real point of the table; unset when
  // the table has no CRS or PROJ cannot transform the point.
  std::optional<Point> LonLatOf(const Point& real) const;

 private:
  struct Shared;  // the loaded tables, shared between Locators
  explicit Locator(std::shared_ptr<Shared> shared);
  FindObject* CreateFind() const;  // throws Error
  FindResult FindTyped(const FindRequest& request);  // typed/TypedFind.cpp
  // A real point the session placed itself, rounded as the table's points
  // are (its resolution's decimals).
  Point RoundedPoint(double x, double y) const;
  // One reading of the typed text, found; `splits` the corrections its
  // reading already made.
  FindResult FindReading(const FindRequest& request, const TypedAddress& typed,
                         const std::vector<Correction>& splits);
  // The table's spelling of `name` as the component found it in `r` (the
  // dictionary may have rewritten it).
  std::string TableNameOf(const std::string& name, const FindResult& r);
  // Makes `result` the street-level answer of the table's street `name` in
  // region `in` (empty: wherever it lies alone), when StreetLevel gives one;
  // of its segments there, those in the area of `place`'s finer places.
  void AnswerAtStreetLevel(const FindRequest& request, const std::string& name,
                           const std::string& in, bool numberTyped, const TypedPlace& place,
                           FindResult* result);
  // Builds the typed front end's name indexes once: at the load (on a
  // thread of its own, beside the table's indexes) unless the session
  // starts literal, else at its first typed find. Thread-safe.
  static void BuildNameIndexes(Shared& shared);
  void EnsureNameIndexes() const;
  // Answers `result` from the address points of its street: the house's
  // own point, else a place between its neighbouring points.
  void AnswerFromAddressPoint(const FindRequest& request, FindResult* result);
  const StreetPoints* StreetPointsOf() const;  // null without address points

  std::string Explain(const FindResult& result) const;
  // The sentence for `result` from the tables (Explain keeps some).
  std::string Compose(const FindResult& result) const;
  // The reason, when the request wants one, with the candidates it reads
  // drained when the request allows.
  void AddReason(const FindRequest& request, FindResult* result);
  const StreetSegments& Segments() const;
  // Builds the indexes Reverse reads once: the segments' and, for address
  // points in the table's system, the points by street. Thread-safe.
  static void BuildReverseIndexes(Shared& shared);
  static const StreetSegments& SegmentsOf(Shared& shared);
  static const StreetPoints* StreetPointsOf(Shared& shared);

  std::shared_ptr<Shared> shared_;
  FindObject* find_ = nullptr;
  std::unique_ptr<ReverseScratch> reverseScratch_;
  // What this Locator's reasons so far found out (closest names, sentences).
  mutable std::unique_ptr<ReasonCache> reasonCache_;
  // The texts the Find object holds, for the reason.
  std::string text_, region_;
  SettingValues session_;  // the settings the session keeps itself
};

}  // namespace geocoder
