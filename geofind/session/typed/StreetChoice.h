// The front end's stages of candidate streets and their choice: the typed
// name first, then the table's names of the same folded spelling, then a
// trailing number taken as part of the name ("US Hwy 89"), close matches
// only when none of these names exists; each asked through the placing
// stage (NumberPlacing.h), the best answer kept. Then what makes an
// answer no answer (a close match with a rival as near, a street in
// several regions when no place is named, unless the number exists in
// one of them only), and the run the Find object is left holding.
#pragma once

#include <optional>
#include <cstdint>
#include <string>
#include <vector>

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
  // No place named and the number exists in several regions of the street
  // (a range of its parity or an address point holds it there): a segment
  // of the street in each; the answer is then ambiguous. Empty otherwise.
  std::vector<uint32_t> placesHoldingNumber;
};

// `street` and `number`: the typed street and number as asked (on a table
// without ranges the number is part of the street); `typed` the reading.
StreetChoice ChooseStreet(TypedRuns& runs, const PlacingContext& context, const NameIndex& streetNames,
                          const TypedAddress& typed, const std::string& street,
                          std::optional<int> number);

}  // namespace geocoder
