// The front end's second stage: of the readings the reader proposes
// (TypedAddress.h), the one whose parts the table knows. The typed reading
// stands when the table knows its street; otherwise the first split whose
// street the table knows (the street part's last words as the place come
// longest street first, so the longest known name wins), preferring one
// whose place the table knows too. None known: the typed reading, for the
// close matches to work on.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geofind/session/Correction.h"
#include "geofind/session/typed/TypedAddress.h"

namespace geocoder {

struct TableKnowledge {
  std::function<bool(const std::string& street)> knowsStreet;
  std::function<bool(const std::string& place)> knowsPlace;  // places and postcodes
};

// The index into `proposals` (not empty) of the reading to take.
std::size_t ChooseReading(const std::vector<TypedReadingProposal>& proposals,
                          const TableKnowledge& table);

// The correction naming a split; unset for the typed reading.
std::optional<CorrectionKind> SplitCorrectionKind(TypedSplit split);

}  // namespace geocoder
