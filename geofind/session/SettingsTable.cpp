/*
 * Builds the list of setting rows and runs the operations that loop over it: lookup by name,
 * copying, merging and checking. A row knows its setting through closures over pointers to members
 * of Settings, SettingValues and, for the Find object's settings, FindObject. A change goes in two
 * steps: Merged lays the requested fields over the current values, then SettingsProblem checks the
 * merged whole. That order matters because some checks read a second setting, as the inset's does
 * with insetIsDistance. The list is built on first use and shared from then on.
 */
#include "geofind/session/SettingsTable.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "find/FindObject.h"
#include "host/DistanceUnits.h"

namespace geocoder {

namespace {

using Check = std::function<std::string(const SettingValues&, const SettingLimits&)>;

// The widest inset as a percentage: the two end zones then meet in the middle.
constexpr double kMaxInsetPercent = 50.0;

// Fifteen significant digits, so that a message shows the number as it was given: 1234567 stays
// 1234567, where a stream's default of six digits would print 1.23457e+06.
std::string Text(double value) {
  std::ostringstream out;
  out.precision(15);
  out << value;
  return out.str();
}

// For switches: both values of a bool are good.
std::string NoCheck(const SettingValues&, const SettingLimits&) { return {}; }

// Makes a check bound to one int field. The member pointer is captured by value, so the check
// stays usable after this call returns. For -1 it answers "must be 0 or more, not -1", which
// SettingsProblem puts behind the setting's name.
Check CountCheck(int SettingValues::*field) {
  return [field](const SettingValues& all, const SettingLimits&) -> std::string {
    const int n = all.*field;
    if (n < 0) return "must be 0 or more, not " + std::to_string(n);
    return {};
  };
}

// Like CountCheck, bound to one field, so that both unit settings share the rule. The message
// carries the whole code list, since a bare number tells the user little.
Check UnitCheck(int SettingValues::*field) {
  return [field](const SettingValues& all, const SettingLimits&) -> std::string {
    const int code = all.*field;
    if (!IsKnownUnit(code)) {
      return "must be a known unit, not unit code " + std::to_string(code) + " (" +
             UnitCodeList() + ")";
    }
    return {};
  };
}

// Which range holds depends on insetIsDistance in the same values: 60 is refused as a percentage
// and good as a distance. Turning insetIsDistance off alone can therefore make an inset fail that
// was good before, and the message then names the inset, not the switch.
std::string InsetCheck(const SettingValues& all, const SettingLimits&) {
  const double inset = all.inset;
  // This test has to come first: NaN compares false with every bound, so it would pass the range
  // tests below.
  if (!std::isfinite(inset)) return "must be a finite number, not " + Text(inset);
  if (all.insetIsDistance) {
    if (inset < 0.0) return "must be a distance of 0 or more, not " + Text(inset);
    return {};
  }
  // Both ends are allowed: 0 and 50 pass.
  if (inset < 0.0 || inset > kMaxInsetPercent) {
    return "must lie between 0 and 50 (percent of the segment kept free at each end), not " +
           Text(inset);
  }
  return {};
}

// Compares in metres whatever the offset's unit: 2 in unit 8 (km) is held against the limit as
// 2000. While the limit has its default, infinity, the comparison is never true and the offset is
// bounded only from below.
std::string OffsetCheck(const SettingValues& all, const SettingLimits& limits) {
  const double offset = all.offset;
  if (!std::isfinite(offset)) return "must be a finite number, not " + Text(offset);
  if (offset < 0.0) return "must be 0 or more, not " + Text(offset);
  // An unknown unit is refused by its own row.
  if (!IsKnownUnit(all.offsetUnits)) return {};
  const double metres = offset * UnitToMetres(all.offsetUnits);
  if (metres > limits.maxOffsetMetres) {
    // The limit is rounded down so that the figure in the message is itself an accepted offset: a
    // limit of 1234.7 reads as 1234. The text starts with "of" because the setting's name goes
    // before it.
    return "of " + Text(metres) + " m would move points beyond the table's coordinates (at most " +
           Text(std::floor(limits.maxOffsetMetres)) + " m at its resolution)";
  }
  return {};
}

// Takes the value instead of a field pointer, so the two distance rows wrap it in a lambda that
// picks their field.
std::string DistanceCheck(double value) {
  if (!std::isfinite(value)) return "must be a finite number, not " + Text(value);
  if (value < 0.0) return "must be 0 or more, not " + Text(value);
  return {};
}

// A row whose value the session keeps (Locator reads it from its
// SettingValues); for settings of the session's own, not of the Find object.
template <typename T>
SettingRow SessionRow(const char* json, const char* python, const char* flag, SettingKind kind,
                      const char* help, std::optional<T> Settings::*want, T SettingValues::*have,
                      Check check) {
  // Filled by position, so this list must follow the member order of SettingRow: the four texts,
  // the kind, six empty functions, the check. The texts share one type, so swapping two of them
  // would still compile. toFind and fromFind stay empty here, which is what makes onFindObject()
  // false.
  SettingRow row{json, python, flag, help, kind, {}, {}, {}, {}, {}, {}, std::move(check)};
  // Tests whether the optional is set, not what it holds: a switch asked to be false still comes
  // back as a value.
  row.requested = [want](const Settings& s) -> std::optional<SettingValue> {
    if (!(s.*want)) return std::nullopt;
    return SettingValue(*(s.*want));
  };
  // std::get throws when the variant holds another type than T, so a front end must store exactly
  // the row's type: a double for a kNumber row, even when the user typed a whole number.
  row.request = [want](Settings& s, const SettingValue& v) { s.*want = std::get<T>(v); };
  row.held = [have](const SettingValues& s) { return SettingValue(s.*have); };
  row.hold = [have](SettingValues& s, const SettingValue& v) { s.*have = std::get<T>(v); };
  return row;
}

// A row whose value the Find object holds.
template <typename T>
SettingRow FindRow(const char* json, const char* python, const char* flag, SettingKind kind,
                   const char* help, std::optional<T> Settings::*want, T SettingValues::*have,
                   void (FindObject::*set)(T), T (FindObject::*get)(), Check check) {
  // Starts from a session row, so a Find setting also has its place in SettingValues, and merging
  // and checking treat both sorts alike.
  SettingRow row = SessionRow<T>(json, python, flag, kind, help, want, have, std::move(check));
  row.toFind = [set](FindObject& find, const SettingValue& v) { (find.*set)(std::get<T>(v)); };
  row.fromFind = [get](FindObject& find) { return SettingValue((find.*get)()); };
  return row;
}

// The rows, in the order of the JSON output. A new setting: a field in
// Settings and SettingValues, a row here (FindRow or SessionRow, with its
// check), and a test of its range in tests/geofind/cli/SettingsTableTest.cpp.
std::vector<SettingRow> MakeRows() {
  using K = SettingKind;
  using S = Settings;
  using V = SettingValues;
  using F = FindObject;
  // The order also decides which problem is reported when several settings are bad, since
  // SettingsProblem stops at the first.
  std::vector<SettingRow> rows;
  rows.push_back(SessionRow<bool>(
      "literal", "literal", "literal", K::kSwitch,
      "hand the text and the settings to the component untouched (no typed front end)",
      &S::literal, &V::literal, NoCheck));
  rows.push_back(FindRow<bool>(
      "numberAfterName", "number_after_name", "number-after-name", K::kSwitch,
      "house numbers stand after the street name (Landstrasse 12)", &S::numberAfterName,
      &V::numberAfterName, &F::SetNumberAfterName, &F::GetNumberAfterName, NoCheck));
  rows.push_back(FindRow<bool>("normalizeNames", "normalize", "normalize", K::kSwitch,
                               "rewrite names through the dictionary when not found as typed",
                               &S::normalizeNames, &V::normalizeNames, &F::SetNormalizeNames,
                               &F::GetNormalizeNames, NoCheck));
  rows.push_back(FindRow<bool>("acceptBestMatch", "accept_best_match", "accept-best-match",
                               K::kSwitch, "take the closest match when the name is not found",
                               &S::acceptBestMatch, &V::acceptBestMatch, &F::SetAcceptBestMatch,
                               &F::GetAcceptBestMatch, NoCheck));
  rows.push_back(FindRow<bool>(
      "addressByRegion", "address_by_region", "address-by-region", K::kSwitch,
      "when no range holds the number, offer the street's nearest segment and let the region "
      "decide",
      &S::addressByRegion, &V::addressByRegion, &F::SetAddressByRegion, &F::GetAddressByRegion,
      NoCheck));
  rows.push_back(FindRow<bool>(
      "acceptSingleCandidate", "accept_single", "accept-single", K::kSwitch,
      "take the one candidate left when none lies in the named region", &S::acceptSingleCandidate,
      &V::acceptSingleCandidate, &F::SetAcceptSingleCandidate, &F::GetAcceptSingleCandidate,
      NoCheck));
  rows.push_back(FindRow<bool>("collectCandidates", "collect_candidates", "collect-candidates",
                               K::kSwitch, "collect close matches as candidates",
                               &S::collectCandidates, &V::collectCandidates,
                               &F::SetCollectCandidates, &F::GetCollectCandidates, NoCheck));
  rows.push_back(FindRow<int>("candidateCount", "candidate_count", "candidate-count", K::kCount,
                              "most candidates to collect (0 or more)", &S::candidateCount,
                              &V::candidateCount, &F::SetCandidateCount, &F::GetCandidateCount,
                              CountCheck(&V::candidateCount)));
  rows.push_back(FindRow<double>(
      "inset", "inset", "inset", K::kNumber,
      "space kept free at segment ends: percent, 0 to 50, or a distance with --inset-is-distance",
      &S::inset, &V::inset, &F::SetInset, &F::GetInset, InsetCheck));
  // Stands before offsetUnits: with an unknown unit OffsetCheck lets the offset pass, and the
  // later row reports the unit.
  rows.push_back(FindRow<double>("offset", "offset", "offset", K::kNumber,
                                 "distance of an address from the street line (0 or more)",
                                 &S::offset, &V::offset, &F::SetOffset, &F::GetOffset,
                                 OffsetCheck));
  rows.push_back(FindRow<bool>("insetIsDistance", "inset_is_distance", "inset-is-distance",
                               K::kSwitch,
                               "the inset is a distance in --inset-units, not a percentage",
                               &S::insetIsDistance, &V::insetIsDistance, &F::SetInsetIsDistance,
                               &F::GetInsetIsDistance, NoCheck));
  rows.push_back(FindRow<int>("insetUnits", "inset_units", "inset-units", K::kUnit,
                              "unit of a distance inset",
                              &S::insetUnits, &V::insetUnits, &F::SetInsetUnits,
                              &F::GetInsetUnits, UnitCheck(&V::insetUnits)));
  rows.push_back(FindRow<int>("offsetUnits", "offset_units", "offset-units", K::kUnit,
                              "unit of the offset",
                              &S::offsetUnits, &V::offsetUnits, &F::SetOffsetUnits,
                              &F::GetOffsetUnits, UnitCheck(&V::offsetUnits)));
  rows.push_back(SessionRow<double>(
      "maxDistance", "max_distance", "max-distance", K::kNumber,
      "reverse: farthest a street may lie from the point, metres on the ground (default 100)",
      &S::maxDistance, &V::maxDistance,
      [](const SettingValues& all, const SettingLimits&) { return DistanceCheck(all.maxDistance); }));
  rows.push_back(SessionRow<double>(
      "addressDistance", "address_distance", "address-distance", K::kNumber,
      "reverse: farthest a real address point may lie from the point to answer, metres "
      "(default 25)",
      &S::addressDistance, &V::addressDistance, [](const SettingValues& all, const SettingLimits&) {
        return DistanceCheck(all.addressDistance);
      }));
  rows.push_back(SessionRow<bool>(
      "streetFallback", "street_fallback", "street-fallback", K::kSwitch,
      "typed finds: a street found without a numbered segment in the place (or a text without a "
      "number) answers with the street itself, precision \"street\" (default on)",
      &S::streetFallback, &V::streetFallback, NoCheck));
  return rows;
}

}  // namespace

// A fixed text, not derived from IsKnownUnit: a unit added there has to be added here as well, or
// messages and help leave it out.
const char* UnitCodeList() {
  return "1 in, 2 ft, 3 yd, 4 mi, 5 mm, 6 cm, 7 m, 8 km, 9 nautical mile, 10 US survey foot";
}

// The row of candidateCount gives "candidateCount" with its quotes for JSON, candidate_count for
// Python and --candidate-count for the command line.
std::string SettingRow::Name(SettingNaming naming) const {
  switch (naming) {
    case SettingNaming::kJson:
      return std::string("\"") + json + "\"";
    case SettingNaming::kPython:
      return python;
    case SettingNaming::kFlag:
      return std::string("--") + flag;
  }
  // Reached only by a value outside the three enumerators; every path has to return a string.
  return json;
}

// The static is built once, on the first call, even when threads race for it, and is never changed
// afterwards. Pointers into it, as FindSettingRow returns them, stay valid until the program ends.
const std::vector<SettingRow>& SettingRows() {
  static const std::vector<SettingRow> rows = MakeRows();
  return rows;
}

// Compares the whole name, case included, and without decoration: "inset" is found as a flag,
// "--inset" is not.
const SettingRow* FindSettingRow(const std::string& name, SettingNaming naming) {
  for (const SettingRow& row : SettingRows()) {
    const char* own = naming == SettingNaming::kJson     ? row.json
                      : naming == SettingNaming::kPython ? row.python
                                                         : row.flag;
    if (name == own) return &row;
  }
  return nullptr;
}

// Each field of Settings has a row, so none stays unset, and merging the result into any values
// reproduces `values`.
Settings AllSettings(const SettingValues& values) {
  Settings all;
  for (const SettingRow& row : SettingRows()) row.request(all, row.held(values));
  return all;
}

// Works on a copy and checks nothing; `current` stays as it was, so a caller can drop the result
// when SettingsProblem objects to it.
SettingValues Merged(const SettingValues& current, const Settings& requested) {
  SettingValues merged = current;
  for (const SettingRow& row : SettingRows()) {
    if (std::optional<SettingValue> value = row.requested(requested)) row.hold(merged, *value);
  }
  return merged;
}

// `all` must be the complete merged values, not just the changed ones, because a change of one
// setting can spoil another.
std::string SettingsProblem(const SettingValues& all, const SettingLimits& limits,
                            SettingNaming naming) {
  for (const SettingRow& row : SettingRows()) {
    std::string problem = row.check(all, limits);
    if (!problem.empty()) return row.Name(naming) + " " + problem;
  }
  return {};
}

}  // namespace geocoder
