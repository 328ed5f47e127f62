// One order for the place of an address point, for prepare's sources and
// the session's address layers alike: PLACE, else CITY; a field given
// replaces the default.
#include "geofind/gis/AddressFields.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "geofind/gis/SourceReader.h"
#include "tests/fixtures/TestFiles.h"

namespace gis {
namespace {

// One row of the table below. header and values each start with their own comma because they are
// appended to the fixed columns and the fixed row; both empty leaves a file without place columns.
struct PlaceCase {
  const char* name;
  const char* header;  // the CSV's place columns
  const char* values;
  const char* given;   // --place-field; empty: the default
  const char* place;   // the point's place read
  const char* city;    // and its city
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlaceCase; failures then show the case's name instead of the struct's bytes.
void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class PlaceOfAnAddressSource : public ::testing::TestWithParam<PlaceCase> {};

// Writes a CSV with a single point and reads it through ReadSources. For BothTakePlaceWithItsCity
// the row is 9.51,47.16,12,Landstrasse,Schaan,Vaduz under LON,LAT,NUMBER,STREET,CITY,PLACE, so the
// place is Vaduz while City() still gives Schaan.
TEST_P(PlaceOfAnAddressSource, FollowsTheOneOrder) {
  const PlaceCase& c = GetParam();
  fixture::TempFolder folder;
  SourceOptions options;
  options.streets.path = std::string(GIS_TEST_DATA_DIR) + "/osm-liechtenstein-2024/streets.gpkg";
  options.addresses.push_back({folder.Write("points.csv", std::string("LON,LAT,NUMBER,STREET") +
                                                              c.header + "\n9.51,47.16,12,"
                                                              "Landstrasse" + c.values + "\n"),
                               ""});
  options.addressFields.place = c.given;
  const SourceData data = ReadSources(options);
  // Ends the test on a wrong count, before points[0] is indexed.
  ASSERT_EQ(data.points.size(), 1u);
  EXPECT_EQ(data.points[0].place, c.place);
  EXPECT_EQ(data.points[0].City(), c.city);
}

// City() differs from the place only when both columns exist and no field is given. With TOWN
// given it follows the place, even though CITY holds Schaan: Balzers when the column exists, Vaduz
// from PLACE when it does not. The case names become test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Fields, PlaceOfAnAddressSource,
    ::testing::Values(PlaceCase{"CityOnly", ",CITY", ",Schaan", "", "Schaan", "Schaan"},
                      PlaceCase{"PlaceOnly", ",PLACE", ",Vaduz", "", "Vaduz", "Vaduz"},
                      PlaceCase{"BothTakePlaceWithItsCity", ",CITY,PLACE", ",Schaan,Vaduz", "",
                                "Vaduz", "Schaan"},
                      PlaceCase{"GivenField", ",CITY,PLACE,TOWN", ",Schaan,Vaduz,Balzers",
                                "TOWN", "Balzers", "Balzers"},
                      PlaceCase{"GivenFieldMissingFallsBackToPlace", ",CITY,PLACE",
                                ",Schaan,Vaduz", "TOWN", "Vaduz", "Vaduz"},
                      PlaceCase{"Neither", "", "", "", "", ""}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(AddressFields, NamesToLookFor) {
  AddressFields fields;
  EXPECT_EQ(PlaceFieldNames(fields), (std::vector<std::string>{"PLACE", "CITY"}));
  EXPECT_EQ(NumberFieldName(fields), "NUMBER");
  // A given name replaces the whole list, so PLACE and CITY are gone from it; the fallback to
  // PLACE in GivenFieldMissingFallsBackToPlace therefore does not come from this list.
  fields.place = "TOWN";
  fields.number = "HOUSENO";
  EXPECT_EQ(PlaceFieldNames(fields), std::vector<std::string>{"TOWN"});
  EXPECT_EQ(NumberFieldName(fields), "HOUSENO");
}

}  // namespace
}  // namespace gis
