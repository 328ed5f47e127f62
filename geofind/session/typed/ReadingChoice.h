// The front end's second stage: of the readings the reader proposes
// (TypedAddress.h), the one whose parts the table knows. The typed reading
// stands when the table knows its street; otherwise the first split whose
// street and place the table knows (the splits come longest street first,
// so the longest known name wins); else the split whose street is closest
// to a table name (a misspelt street after a leading place, "vaduz
// landstrase 12") when everything else it read is known (its place, or
// only a postcode or state) and it is closer than the typed reading's
// street, of equal scores the longest street; else the first split whose
// street the table knows beside words it does not. None of these: the
// typed reading, for the close matches to work on.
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
  // The score (name similarity, 0..100) of the table's closest name to a
  // street it does not know exactly; 0 when no name is close. Unset: no
  // close matches.
  std::function<int(const std::string& street)> closeStreet;
};

struct ReadingChosen {
  std::size_t index = 0;  // into the proposals
  bool close = false;     // taken for a close match of its street
  bool placeKnown = false;  // a split whose place (or postcode, state) the table knows
};

// The reading to take of `proposals` (not empty).
ReadingChosen ChooseReading(const std::vector<TypedReadingProposal>& proposals,
                            const TableKnowledge& table);

// The correction naming a split; unset for the typed reading.
std::optional<CorrectionKind> SplitCorrectionKind(TypedSplit split);

}  // namespace geocoder
