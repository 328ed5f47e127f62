// Choosing among the reader's proposals by what the table knows: the typed
// reading while its street is known, else the longest known street, a
// split whose place is known before one whose place is not.

#include "geofind/session/typed/ReadingChoice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using geocoder::TypedSplit;

geocoder::TableKnowledge Knowing(std::set<std::string> streets, std::set<std::string> places) {
  geocoder::TableKnowledge table;
  table.knowsStreet = [streets](const std::string& s) { return streets.count(s) > 0; };
  table.knowsPlace = [places](const std::string& p) { return places.count(p) > 0; };
  return table;
}

TEST(ReadingChoice, TheTableDecidesTheSplit) {
  const struct {
    const char* typed;
    std::set<std::string> streets, places;
    const char* street;  // of the reading taken
    TypedSplit split;
  } cases[] = {
      // The typed reading's street is known: it stands.
      {"Orchard Street New York 5", {"Orchard Street New York"}, {"New York"},
       "Orchard Street New York", TypedSplit::kAsRead},
      // The longest known street wins over a shorter one.
      {"103 east houston street new york", {"east houston street", "east houston"}, {"new york"},
       "east houston street", TypedSplit::kPlaceAfterStreet},
      // A known place after a shorter street beats an unknown one after a longer.
      {"7 high street hill vaduz", {"high street hill", "high street"}, {"hill vaduz"},
       "high street", TypedSplit::kPlaceAfterStreet},
      // Only a state left over.
      {"52 Ten Eyck St NY", {"Ten Eyck St"}, {}, "Ten Eyck St", TypedSplit::kPlaceAfterStreet},
      {"Balzers, Brüel 7", {"Brüel"}, {"Balzers"}, "Brüel", TypedSplit::kPlaceBeforeStreet},
      // Nothing known: the typed reading, for close matches to work on.
      {"103 orchrd street new york", {"orchard street"}, {"new york"}, "orchrd street new york",
       TypedSplit::kAsRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto proposals = geocoder::ProposeReadings(c.typed);
    const auto& taken = proposals[geocoder::ChooseReading(proposals, Knowing(c.streets, c.places))];
    EXPECT_EQ(taken.address.street, c.street);
    EXPECT_EQ(taken.split, c.split);
  }
  EXPECT_FALSE(geocoder::SplitCorrectionKind(TypedSplit::kAsRead).has_value());
  EXPECT_EQ(geocoder::SplitCorrectionKind(TypedSplit::kPlaceAfterStreet),
            geocoder::CorrectionKind::kPlaceAfterStreet);
}

}  // namespace
