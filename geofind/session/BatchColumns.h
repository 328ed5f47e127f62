// The columns a batch of finds adds to every input row, in their order: one
// list for `geofind batch`'s header and rows, its GIS output, the Python
// frames and the documentation.
#pragma once

#include <array>
#include <string_view>

namespace geocoder {

enum class BatchColumn {
  kFound,
  kCode,
  kNameResult,
  kLocationResult,
  kRegionResult,
  kX,
  kY,
  kLon,
  kLat,
  kFid,
  kName,  // the matched row's name
  // What the typed front end read and corrected (empty with literal).
  kStreet,
  kNumber,
  kPlace,
  kPostcode,
  kUnit,
  kCorrections,
  kGuess,
  // Where the point comes from; the tool writes it only for a table with
  // address points, Python always.
  kSource,
  kPrecision,  // how exactly the point stands for the address (Precision.h)
  kReason,     // why, in words
};

struct BatchColumnName {
  BatchColumn column;
  std::string_view name;
};

// The one table of names, in column order.
inline constexpr std::array<BatchColumnName, 21> kBatchColumns{{
    {BatchColumn::kFound, "found"},
    {BatchColumn::kCode, "code"},
    {BatchColumn::kNameResult, "nameResult"},
    {BatchColumn::kLocationResult, "locationResult"},
    {BatchColumn::kRegionResult, "regionResult"},
    {BatchColumn::kX, "x"},
    {BatchColumn::kY, "y"},
    {BatchColumn::kLon, "lon"},
    {BatchColumn::kLat, "lat"},
    {BatchColumn::kFid, "fid"},
    {BatchColumn::kName, "name"},
    {BatchColumn::kStreet, "street"},
    {BatchColumn::kNumber, "number"},
    {BatchColumn::kPlace, "place"},
    {BatchColumn::kPostcode, "postcode"},
    {BatchColumn::kUnit, "unit"},
    {BatchColumn::kCorrections, "corrections"},
    {BatchColumn::kGuess, "guess"},
    {BatchColumn::kSource, "source"},
    {BatchColumn::kPrecision, "precision"},
    {BatchColumn::kReason, "reason"},
}};

constexpr std::string_view NameOf(BatchColumn column) {
  for (const BatchColumnName& entry : kBatchColumns) {
    if (entry.column == column) return entry.name;
  }
  return "";
}

}  // namespace geocoder
