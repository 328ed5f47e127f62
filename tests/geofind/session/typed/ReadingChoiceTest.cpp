// Choosing among the reader's proposals by what the table knows: the typed
// reading while its street is known, else the longest known street, a
// split whose place is known before one whose place is not; with no
// street known exactly where its place is known, the split whose street
// is closest to a table name where its place is known, when closer than
// the typed reading's; then a known street beside unknown words.

#include "geofind/session/typed/ReadingChoice.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using geocoder::TypedSplit;

geocoder::TableKnowledge Knowing(std::set<std::string> streets, std::set<std::string> places,
                                 std::map<std::string, int> close) {
  geocoder::TableKnowledge table;
  table.knowsStreet = [streets](const std::string& s) { return streets.count(s) > 0; };
  table.knowsPlace = [places](const std::string& p) { return places.count(p) > 0; };
  table.closeStreet = [close](const std::string& s) {
    const auto it = close.find(s);
    return it != close.end() ? it->second : 0;
  };
  return table;
}

TEST(ReadingChoice, TheTableDecidesTheSplit) {
  const struct {
    const char* typed;
    std::set<std::string> streets, places;
    std::map<std::string, int> close;  // the closest table name's score of a street
    const char* street;                // of the reading taken
    TypedSplit split;
    bool byClose;
  } cases[] = {
      // The typed reading's street is known: it stands.
      {"Orchard Street New York 5", {"Orchard Street New York"}, {"New York"}, {},
       "Orchard Street New York", TypedSplit::kAsRead, false},
      // The longest known street wins over a shorter one.
      {"103 east houston street new york", {"east houston street", "east houston"}, {"new york"}, {},
       "east houston street", TypedSplit::kPlaceAfterStreet, false},
      // A known place after a shorter street beats an unknown one after a longer.
      {"7 high street hill vaduz", {"high street hill", "high street"}, {"hill vaduz"}, {},
       "high street", TypedSplit::kPlaceAfterStreet, false},
      // Only a state left over.
      {"52 Ten Eyck St NY", {"Ten Eyck St"}, {}, {}, "Ten Eyck St", TypedSplit::kPlaceAfterStreet,
       false},
      {"Balzers, Brüel 7", {"Brüel"}, {"Balzers"}, {}, "Brüel", TypedSplit::kPlaceBeforeStreet, false},
      // The place first without a comma; a venue before the street.
      {"vaduz landstrasse 12", {"landstrasse"}, {"vaduz"}, {}, "landstrasse",
       TypedSplit::kPlaceBeforeStreet, false},
      {"kaschk bar landstrasse 12 vaduz", {"landstrasse"}, {"vaduz"}, {}, "landstrasse",
       TypedSplit::kLeadingLabel, false},
      // A misspelt street: the split whose street is close and whose place
      // is known, in any position.
      {"vaduz landstrase 12", {}, {"vaduz"}, {{"landstrase", 94}}, "landstrase",
       TypedSplit::kPlaceBeforeStreet, true},
      {"103 orchrd street new york", {"orchard street"}, {"new york"}, {{"orchrd street", 92}},
       "orchrd street", TypedSplit::kPlaceAfterStreet, true},
      {"Vaduz, Landstrase 12", {}, {"Vaduz"}, {{"Landstrase", 94}}, "Landstrase",
       TypedSplit::kPlaceBeforeStreet, true},
      // An exact split wins over a close one; one whose place is unknown
      // does not ("balzers mälsnur dorf 28" is Mälsner Dorf in Balzers).
      {"vaduz alte landstrase 12", {"alte landstrase", "landstrase"}, {"vaduz"},
       {}, "alte landstrase", TypedSplit::kPlaceBeforeStreet, false},
      {"vaduz alte landstrase 12", {"landstrase"}, {"vaduz"}, {{"alte landstrase", 95}},
       "alte landstrase", TypedSplit::kPlaceBeforeStreet, true},
      {"balzers mälsnur dorf 28", {"dorf"}, {"balzers"}, {}, "dorf",
       TypedSplit::kPlaceBeforeStreet, false},
      // The typed reading's street as close as the split's: it stays whole.
      {"alte landstrase 12 vaduz", {}, {"vaduz"}, {{"alte landstrase", 95}, {"landstrase", 95}},
       "alte landstrase", TypedSplit::kAsRead, false},
      // A close street whose place the table does not know: as read.
      {"nowhere landstrase 12", {}, {}, {{"landstrase", 94}}, "nowhere landstrase",
       TypedSplit::kAsRead, false},
      // Nothing known: the typed reading, for close matches to work on.
      {"103 xyzzy street new york", {"orchard street"}, {"new york"}, {}, "xyzzy street new york",
       TypedSplit::kAsRead, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto proposals = geocoder::ProposeReadings(c.typed);
    const geocoder::ReadingChosen chosen =
        geocoder::ChooseReading(proposals, Knowing(c.streets, c.places, c.close));
    const auto& taken = proposals[chosen.index];
    EXPECT_EQ(taken.address.street, c.street);
    EXPECT_EQ(taken.split, c.split);
    EXPECT_EQ(chosen.close, c.byClose);
  }
  EXPECT_FALSE(geocoder::SplitCorrectionKind(TypedSplit::kAsRead).has_value());
  EXPECT_EQ(geocoder::SplitCorrectionKind(TypedSplit::kPlaceAfterStreet),
            geocoder::CorrectionKind::kPlaceAfterStreet);
}

}  // namespace
