// The front end's stages of candidate streets and their choice: the typed
// name first, then the table's names of the same folded spelling, then a
// trailing number taken as part of the name ("US Hwy 89"), close matches
// only when none of these names exists; each asked through the placing
// stage (NumberPlacing.h), the best answer kept. Then what makes an
// answer no answer (a close match with a rival as near, a street in
// several regions when no place is named), and the run the Find object
// is left holding.
#pragma once

#include <optional>
#include <string>

#include "geofind/session/typed/NameIndex.h"
#include "geofind/session/typed/NumberPlacing.h"
#include "geofind/session/typed/TypedAddress.h"
#include "geofind/session/typed/TypedRuns.h"

namespace geocoder {

struct StreetChoice {
  Attempt best;
  // eNameNormalized: the table's folded spelling; eNameBestMatch: a close
  // match; eNameNotSearched: the name as typed.
  int nameFix = 0;
  // Set when the trailing number was taken into the name: that name.
  std::string wholeName;
  std::string closeTried;  // the best close match tried, for the reason of a miss
};

// `street` and `number`: the typed street and number as asked (on a table
// without ranges the number is part of the street); `typed` the reading.
StreetChoice ChooseStreet(TypedRuns& runs, const PlacingContext& context, const NameIndex& streetNames,
                          const TypedAddress& typed, const std::string& street,
                          std::optional<int> number);

}  // namespace geocoder
