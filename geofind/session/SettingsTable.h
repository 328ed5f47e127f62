// The session's settings, each described once: its names in every front end
// (serve and the JSON output, Python, the command line), where its value
// lives (the Find object or the session itself), its kind and the values it
// may take. The session's Apply, Share and settings(), serve's parser, the
// JSON writer, the command-line options, the Python binding and the serve
// fuzz target all iterate over SettingRows(), so a setting is added by one
// field in Settings and SettingValues and one row in SettingsTable.cpp
// (a setting of the session's own, not the Find object's, is a SessionRow:
// the session keeps it and reads it from its SettingValues), with a test of
// its range; geofind/python/geofind/__init__.pyi lists it for type checkers.
//
// Valid values (checked once, in Locator::Apply, for every front end):
//   switches            true or false
//   candidateCount      0 or more
//   insetUnits,
//   offsetUnits         a known distance-unit code (host/DistanceUnits.h)
//   inset               finite; a percentage in [0, 50] (50 puts every
//                       number at the middle of its segment; more would
//                       make the two end zones overlap and run the numbers
//                       backwards), or with insetIsDistance a distance of
//                       0 or more
//   maxDistance,
//   addressDistance     finite, 0 or more (metres)
//   offset              finite, 0 or more, and no longer than the room
//                       between the table's data and the edge of its 32-bit
//                       coordinates (SettingLimits), so that a point moved
//                       off any street stays representable
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class FindObject;

namespace geocoder {

// Ground distances (metres) of reverse lookups, unless set otherwise: how
// far a street may lie from the point, and how far a real address point.
constexpr double kDefaultReverseDistance = 100.0;
constexpr double kDefaultAddressPointDistance = 25.0;

// The settings a front end asks for; an unset field leaves the value as it is.
struct Settings {
  std::optional<bool> literal;  // the session's: see Locator::Find
  std::optional<bool> numberAfterName, normalizeNames, acceptBestMatch, addressByRegion,
      acceptSingleCandidate, collectCandidates, insetIsDistance;
  std::optional<int> candidateCount, insetUnits, offsetUnits;
  std::optional<double> inset, offset;
  std::optional<double> maxDistance, addressDistance;
  std::optional<bool> streetFallback;  // the session's: see Locator::Find
};

// Every setting as the session holds it.
struct SettingValues {
  bool literal = false;
  bool numberAfterName = false, normalizeNames = false, acceptBestMatch = false,
       addressByRegion = false, acceptSingleCandidate = false, collectCandidates = false,
       insetIsDistance = false;
  int candidateCount = 0, insetUnits = 0, offsetUnits = 0;
  double inset = 0.0, offset = 0.0;
  // The session's own: reverse lookups.
  double maxDistance = kDefaultReverseDistance;
  double addressDistance = kDefaultAddressPointDistance;
  // The typed front end's: a street found whose segments carry no numbers
  // (or a text without one) answers with the street itself.
  bool streetFallback = true;
};

// What a front end parses a setting's value as.
enum class SettingKind {
  kSwitch,  // bool; the command line has --NAME and --no-NAME
  kCount,   // int
  kUnit,    // int, a distance-unit code
  kNumber,  // double
};

using SettingValue = std::variant<bool, int, double>;

// Which front end's name a message uses.
enum class SettingNaming { kJson, kPython, kFlag };

// What the checks need to know of the session's tables.
struct SettingLimits {
  // The longest offset, in metres, that keeps a point moved off any row of
  // the table within its coordinates.
  double maxOffsetMetres = std::numeric_limits<double>::infinity();
};

struct SettingRow {
  const char* json;    // serve protocol and JSON output: "numberAfterName"
  const char* python;  // keyword and attribute: "number_after_name"
  const char* flag;    // command line, without the dashes: "number-after-name"
  const char* help;    // one line for the command line's help
  SettingKind kind;

  // The request's field (unset: not asked for) and the held value.
  std::function<std::optional<SettingValue>(const Settings&)> requested;
  std::function<void(Settings&, const SettingValue&)> request;
  std::function<SettingValue(const SettingValues&)> held;
  std::function<void(SettingValues&, const SettingValue&)> hold;
  // On the Find object; both empty for a setting the session keeps itself.
  std::function<void(FindObject&, const SettingValue&)> toFind;
  std::function<SettingValue(FindObject&)> fromFind;
  // Empty when this setting's value in `all` (every setting as it would be
  // after the change) is good; else what is wrong, as the end of a
  // sentence that starts with the setting's name ("must be 0 or more, not -1").
  std::function<std::string(const SettingValues& all, const SettingLimits& limits)> check;

  bool onFindObject() const { return static_cast<bool>(toFind); }
  // The name in `naming`'s front end: "inset" quoted for JSON, "--inset" for
  // the command line.
  std::string Name(SettingNaming naming) const;
};

// The distance-unit codes a kUnit setting takes, for messages and help.
const char* UnitCodeList();

// Every setting, in the order of the JSON output.
const std::vector<SettingRow>& SettingRows();

// The row of `name` in `naming`'s front end (a flag without dashes); null
// when no setting has that name.
const SettingRow* FindSettingRow(const std::string& name, SettingNaming naming);

// Every setting asked for at its value in `values`.
Settings AllSettings(const SettingValues& values);

// `current` with what `requested` asks for.
SettingValues Merged(const SettingValues& current, const Settings& requested);

// Empty when every setting of `all` is good; else one line naming the first
// bad setting in `naming`'s front end ("--inset must lie between 0 and 50
// (percent), not 60").
std::string SettingsProblem(const SettingValues& all, const SettingLimits& limits,
                            SettingNaming naming);

}  // namespace geocoder
