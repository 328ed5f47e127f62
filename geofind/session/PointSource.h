// Where a found address's point comes from, on a table with address points:
// the house's own point or a place along the ranges. The names below are
// the ones written out (`source` in JSON, Python and a batch, where a point
// of the number without its suffix adds " close").
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace geocoder {

enum class PointSource {
  kNone,          // no address points, no number, or not found
  kAddressPoint,  // the house's own address point
  kInterpolated,  // placed along the ranges
};

struct PointSourceName {
  PointSource source;
  std::string_view name;
};

// The one table of names; kNone is written as an empty value (JSON null).
inline constexpr std::array<PointSourceName, 3> kPointSourceNames{{
    {PointSource::kNone, ""},
    {PointSource::kAddressPoint, "address point"},
    {PointSource::kInterpolated, "interpolated"},
}};

constexpr std::string_view NameOf(PointSource source) {
  for (const PointSourceName& entry : kPointSourceNames) {
    if (entry.source == source) return entry.name;
  }
  return "";
}

// The source written `name`; unset for a name that is none of them.
constexpr std::optional<PointSource> PointSourceNamed(std::string_view name) {
  for (const PointSourceName& entry : kPointSourceNames) {
    if (entry.name == name) return entry.source;
  }
  return std::nullopt;
}

// A batch's `source` cell: the name, with " close" for the point of the
// number without its suffix (18 for 18a).
inline std::string SourceCell(PointSource source, bool close) {
  std::string cell(NameOf(source));
  if (close && !cell.empty()) cell += " close";
  return cell;
}

}  // namespace geocoder
