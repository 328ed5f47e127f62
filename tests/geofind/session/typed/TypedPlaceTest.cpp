// Candidate places: the region text a typed place (or one given apart, or
// a postcode's) comes to, against a table's region names and the places
// its address points name, and the corrections told.

#include "geofind/session/typed/TypedPlace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geofind/gis/LayerLoader.h"
#include "geofind/session/typed/PlaceNames.h"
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

// A prepared table's place names: NAME, PLACE, REGION.
std::unique_ptr<geocoder::PlaceNames> Places(
    const std::vector<std::vector<const char*>>& rows) {
  gis::LoadedLayer layer;
  layer.table = std::make_unique<MemTable>();
  MemTable& table = *layer.table;
  table.AddColumn("geometry", ALLTYPE_GEOMETRY);
  const uint32_t name = table.AddColumn("NAME", ALLTYPE_STRING, true),
                 place = table.AddColumn("PLACE", ALLTYPE_STRING, false),
                 region = table.AddColumn("REGION", ALLTYPE_STRING, false);
  for (const auto& row : rows) {
    const uint32_t r = table.AppendRow();
    table.SetText(r, name, row[0]);
    table.SetText(r, place, row[1]);
    table.SetText(r, region, row[2]);
  }
  return geocoder::PlaceNames::Over(std::move(layer));
}

TEST(TypedPlace, APlaceOfTheTableIsSearchedInItsRegion) {
  const NamesTable regions({"Alpha", "Beta"});
  const auto places = Places({{"Alpha", "Alpha", "Alpha"},
                              {"Alphadorf", "Alpha", "Alpha"},  // an alias
                              {"Beta", "Beta", "Beta"},
                              {"Gamma", "Gamma", "Beta"},  // a village without a boundary
                              {"1002", "1002", "Beta"},
                              {"Nordkreis", "Nordkreis", ""},  // a district over both
                              {"Mitte", "Mitte", "Alpha"},     // two suburbs of one name
                              {"Mitte", "Mitte", "Beta"}});
  ASSERT_NE(places, nullptr);
  KnownPlaces known;
  known.regionNames = regions.index();
  known.places = places.get();
  const struct {
    const char* text;
    const char* regionText;
    bool guess;
    const char* corrections;
    // The finer places whose areas narrow, place/region: not the region
    // itself, not a close match.
    const char* within;
  } cases[] = {
      {"Hauptstrasse 3, Gamma", "Beta", false, "region-from-place:Gamma>Beta", "Gamma/Beta"},
      {"Hauptstrasse 3, alphadorf", "Alpha", false, "region-from-place:alphadorf>Alpha", ""},
      {"Hauptstrasse 3, 1002", "Beta", false, "region-from-place:1002>Beta", "1002/Beta"},
      // The reader takes the postcode apart, before or after the name.
      {"Hauptstrasse 3, 1002 Gamma", "Beta", false, "region-from-place:Gamma>Beta", "Gamma/Beta 1002/Beta"},
      {"Hauptstrasse 3, Gamma 1002", "Beta", false, "region-from-place:Gamma>Beta", "Gamma/Beta 1002/Beta"},
      {"Hauptstrasse 3, Gama", "Beta", true, "region-from-close-place:Gama>Gamma region-from-place:Gamma>Beta", ""},
      // A region's own close match comes before a place's.
      {"Hauptstrasse 3, Betta", "Beta", true, "region-close-match:Betta>Beta", ""},
      // Known, but in no one region: searched as absent, untold.
      {"Hauptstrasse 3, Nordkreis", "", false, "", "Nordkreis/"},
      {"Hauptstrasse 3, Mitte", "", false, "", "Mitte/"},
      {"Hauptstrasse 3, Nowhere", "", false, "region-unknown:Nowhere>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TypedPlace p =
        geocoder::ResolveTypedPlace(known, std::nullopt, geocoder::ReadTypedAddress(c.text));
    EXPECT_EQ(p.regionText, c.regionText);
    EXPECT_EQ(p.regionNamed, *c.regionText != '\0');
    EXPECT_EQ(p.guess, c.guess);
    EXPECT_EQ(Cells(p), c.corrections);
    std::string within;
    for (const auto& named : p.within) {
      within += (within.empty() ? "" : " ") + named.place + "/" + named.region;
    }
    EXPECT_EQ(within, c.within);
  }
  // Without a region table a known place is searched as absent, untold.
  known.regionNames = nullptr;
  EXPECT_EQ(Cells(geocoder::ResolveTypedPlace(known, std::nullopt,
                                              geocoder::ReadTypedAddress("Hauptstrasse 3, Gamma"))),
            "");
}

}  // namespace
