// How exactly an answer's point stands for what was asked: the house's own
// address point, a place along a numbered range, the nearest end of a range,
// the street itself (no number placed), or a place alone. One vocabulary for
// the session, the tools, the Python module, the web page and the map: the
// names below are the ones written out ("precision" in JSON and CSV).
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace geocoder {

enum class Precision {
  kNone,          // not found, or nothing to tell
  kAddressPoint,  // the house's own address point
  kInterpolated,  // placed along a range holding the number
  kRangeEnd,      // no range holds the number: the nearest range end
  kStreet,        // the street, no number placed
  kPlace,         // the place (region) alone
};

struct PrecisionName {
  Precision precision;
  std::string_view name;
};

// The one table of names; kNone is written as an empty value (JSON null).
inline constexpr std::array<PrecisionName, 6> kPrecisionNames{{
    {Precision::kNone, ""},
    {Precision::kAddressPoint, "address point"},
    {Precision::kInterpolated, "interpolated"},
    {Precision::kRangeEnd, "range end"},
    {Precision::kStreet, "street"},
    {Precision::kPlace, "place"},
}};

constexpr std::string_view NameOf(Precision precision) {
  for (const PrecisionName& entry : kPrecisionNames) {
    if (entry.precision == precision) return entry.name;
  }
  return "";
}

// The precision written `name`; unset for a name that is none of them.
constexpr std::optional<Precision> PrecisionNamed(std::string_view name) {
  for (const PrecisionName& entry : kPrecisionNames) {
    if (entry.name == name) return entry.precision;
  }
  return std::nullopt;
}

}  // namespace geocoder
