// geofind batch --reverse: each row's point (two columns) looked up in
// place of a search text; the result columns it appends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "geofind/session/Locator.h"
#include "geofind/session/ReverseTypes.h"

namespace geofind {

// The columns batch --reverse appends to every row; `reason` says why a
// row could not be looked up (empty otherwise).
extern const std::vector<std::string> kReverseResultColumns;

struct ReverseBatch {
  std::size_t xColumn = 0, yColumn = 0;
  geocoder::ReverseRequest request;  // the options; x and y come from the row
};

// Looks up the point of `fields` and appends the result columns, each after
// a comma, to `out`. A point that cannot be read or used is written as not
// found with its reason, which also goes into `problem`. Sets `point` to
// the point looked up (the table's coordinates) when it was found.
void AppendReverseColumns(geocoder::Locator& locator, const std::vector<std::string>& fields,
                          const ReverseBatch& batch, std::string* out, std::string* problem,
                          bool* found, std::optional<geocoder::Point>* point);

}  // namespace geofind
