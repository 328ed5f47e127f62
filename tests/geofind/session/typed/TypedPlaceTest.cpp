// Candidate places: the region text a typed place (or one given apart, or
// a postcode's) comes to, against a table's region names and the places
// its address points name, and the corrections told.

#include "geofind/session/typed/TypedPlace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "memhost/MemTable.h"

namespace {

using geocoder::KnownPlaces;
using geocoder::TypedPlace;

class NamesTable {
 public:
  explicit NamesTable(std::vector<const char*> names) {
    table_.AddColumn("geometry", ALLTYPE_GEOMETRY);
    const uint32_t column = table_.AddColumn("NAME", ALLTYPE_STRING, true);
    for (const char* n : names) table_.SetText(table_.AppendRow(), column, n);
    index_ = std::make_unique<geocoder::NameIndex>(table_, column);
  }
  const geocoder::NameIndex* index() const { return index_.get(); }

 private:
  MemTable table_;
  std::unique_ptr<geocoder::NameIndex> index_;
};

std::string Cells(const TypedPlace& p) {
  std::string out;
  for (const auto& c : p.corrections) out += (out.empty() ? "" : " ") + geocoder::CorrectionCell(c);
  return out;
}

TEST(TypedPlace, ThePlaceTypedMeetsTheTablesPlaces) {
  const NamesTable regions({"Vaduz", "Schaan", "Triesenberg"});
  const NamesTable pointPlaces({"Malbun", "Vaduz"});
  const std::unordered_map<std::string, std::string> postcodes = {{"9497", "Malbun"},
                                                                  {"9490", "Vaduz"}};
  KnownPlaces known;
  known.regionNames = regions.index();
  known.pointPlaces = pointPlaces.index();
  known.postcodePlaces = &postcodes;
  const struct {
    const char* text;
    const char* given;  // the region given apart; null: none
    const char* regionText;
    bool named, guess;
    const char* place;  // what the reading tells
    const char* corrections;
  } cases[] = {
      {"Landstrasse 12, Vaduz", nullptr, "Vaduz", true, false, "Vaduz", ""},
      {"Landstrasse 12, VADUZ", nullptr, "Vaduz", true, false, "Vaduz", "region:VADUZ>Vaduz"},
      {"Landstrasse 12, 9490 Vaduz", nullptr, "Vaduz", true, false, "Vaduz", ""},
      {"Landstrasse 12, FL-9490 Vaduz", nullptr, "Vaduz", true, false, "Vaduz", ""},
      {"Landstrasse 12, Vadzu", nullptr, "Vaduz", true, true, "Vaduz",
       "region-close-match:Vadzu>Vaduz"},
      // Known to the address points only: searched without a region, untold.
      {"Landstrasse 12, Malbun", nullptr, "", false, false, "Malbun", ""},
      {"Landstrasse 12, Nowhere", nullptr, "", false, false, "Nowhere", "region-unknown:Nowhere>"},
      // A postcode alone stands for its place; a name unknown for the
      // postcode's region.
      {"Landstrasse 12, 9490", nullptr, "Vaduz", true, false, "Vaduz",
       "place-from-postcode:9490>Vaduz"},
      {"Landstrasse 12, 9490 Oberland", nullptr, "Vaduz", true, false, "Vaduz",
       "region-from-postcode:Oberland>Vaduz"},
      // Given apart, it wins; blank, the text's place stands.
      {"Landstrasse 12, Vaduz", "Schaan", "Schaan", true, false, "Schaan", ""},
      {"Landstrasse 12, Vaduz", "  ", "Vaduz", true, false, "Vaduz", ""},
      {"Landstrasse 12", nullptr, "", false, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::string> given =
        c.given ? std::optional<std::string>(c.given) : std::nullopt;
    const TypedPlace p = geocoder::ResolveTypedPlace(known, given, geocoder::ReadTypedAddress(c.text));
    EXPECT_EQ(p.regionText, c.regionText);
    EXPECT_EQ(p.regionNamed, c.named);
    EXPECT_EQ(p.guess, c.guess);
    EXPECT_EQ(p.place, c.place);
    EXPECT_EQ(Cells(p), c.corrections);
  }
}

TEST(TypedPlace, WithoutARegionTableThePlaceIsSearchedAsAbsent) {
  const NamesTable pointPlaces({"Malbun"});
  KnownPlaces known;
  known.pointPlaces = pointPlaces.index();
  const TypedPlace unknown =
      geocoder::ResolveTypedPlace(known, std::nullopt, geocoder::ReadTypedAddress("Landstrasse 12, Vaduz"));
  EXPECT_FALSE(unknown.regionNamed);
  EXPECT_EQ(unknown.regionText, "");
  EXPECT_EQ(Cells(unknown), "region-unknown:Vaduz>");
  const TypedPlace points =
      geocoder::ResolveTypedPlace(known, std::nullopt, geocoder::ReadTypedAddress("Landstrasse 12, Malbun"));
  EXPECT_EQ(Cells(points), "");
  // A region given apart goes to the component as given.
  const TypedPlace given = geocoder::ResolveTypedPlace(known, std::string("Vaduz "),
                                                       geocoder::ReadTypedAddress("Landstrasse 12"));
  EXPECT_EQ(given.regionText, "Vaduz ");
}

}  // namespace
