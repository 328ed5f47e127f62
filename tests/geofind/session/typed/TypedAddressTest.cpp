#include "geofind/session/typed/TypedAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct Reading {
  const char* typed;
  const char* street;
  std::optional<int> number;
  const char* numberText;
  bool numberFirst;
  const char* place;
  const char* postcode;
  const char* state;
  const char* unit;
};

const std::vector<Reading> kReadings = {
    {"Landstrasse 12", "Landstrasse", 12, "12", false, "", "", "", ""},
    {"Landstrasse 12, Vaduz", "Landstrasse", 12, "12", false, "Vaduz", "", "", ""},
    {"Landstrasse 12, 9490 Vaduz", "Landstrasse", 12, "12", false, "Vaduz", "9490", "", ""},
    {"Landstrasse 12, FL-9490 Vaduz, Liechtenstein", "Landstrasse", 12, "12", false, "Vaduz",
     "9490", "", ""},
    {"Landstrasse 12, Vaduz 9490", "Landstrasse", 12, "12", false, "Vaduz", "9490", "", ""},
    {"Landstrasse 12 Vaduz", "Landstrasse", 12, "12", false, "Vaduz", "", "", ""},
    {"Landstrasse, 12", "Landstrasse", 12, "12", false, "", "", "", ""},
    {"Alberweg 4 a", "Alberweg", 4, "4 a", false, "", "", "", ""},
    {"Alberweg 4A", "Alberweg", 4, "4A", false, "", "", "", ""},
    {"Alberweg 12-14", "Alberweg", 12, "12-14", false, "", "", "", ""},
    {"Alberweg 12 - 14", "Alberweg", 12, "12 - 14", false, "", "", "", ""},
    {"Alberweg 12/1", "Alberweg", 12, "12/1", false, "", "", "", ""},
    {"Alberweg Nr. 7", "Alberweg", 7, "7", false, "", "", "", ""},
    {"4 Alberweg", "Alberweg", 4, "4", true, "", "", "", ""},
    {"Alte   Landstrasse\t 6", "Alte Landstrasse", 6, "6", false, "", "", "", ""},
    {"Hauptstrasse 3 Top 5, Stiege 2", "Hauptstrasse", 3, "3", false, "", "", "", "Top 5 Stiege 2"},
    {"315 W Main St, White Sulphur Springs, MT 59645", "W Main St", 315, "315", true,
     "White Sulphur Springs", "59645", "MT", ""},
    {"315 W Main St, White Sulphur Springs MT 59645-1234", "W Main St", 315, "315", true,
     "White Sulphur Springs", "59645-1234", "MT", ""},
    {"315 W Main St Apt. 4", "W Main St", 315, "315", true, "", "", "", "Apt. 4"},
    {"315 W Main St #4", "W Main St", 315, "315", true, "", "", "", "#4"},
    {"315 W Main St, Suite 200, USA", "W Main St", 315, "315", true, "", "", "", "Suite 200"},
    {"12 1/2 Oak Ave", "Oak Ave", 12, "12 1/2", true, "", "", "", ""},
    {"US Hwy 89", "US Hwy", 89, "89", false, "", "", "", ""},  // the caller retries it whole
    // Glued, quoted, labelled and punctuated as people type them.
    {"Landstrasse12, Vaduz", "Landstrasse", 12, "12", false, "Vaduz", "", "", ""},
    {"Landstr.12a", "Landstr.", 12, "12a", false, "", "", "", ""},
    {"Obere Au12", "Obere Au", 12, "12", false, "", "", "", ""},
    {"A13", "A13", std::nullopt, "", false, "", "", "", ""},  // too short a word to split
    {"Landstrasse Nr.12", "Landstrasse", 12, "12", false, "", "", "", ""},
    {"Adresse: Landstrasse 12", "Landstrasse", 12, "12", false, "", "", "", ""},
    {"Address : 315 W Main St", "W Main St", 315, "315", true, "", "", "", ""},
    {"Landstrasse 12.", "Landstrasse", 12, "12", false, "", "", "", ""},
    {"Landstrasse, 12!", "Landstrasse", 12, "12", false, "", "", "", ""},
    {"\xe2\x80\x9eLandstrasse 12, Vaduz\xe2\x80\x9c", "Landstrasse", 12, "12", false, "Vaduz", "",
     "", ""},
    {"'Landstrasse 12'", "Landstrasse", 12, "12", false, "", "", "", ""},
    {"Main St.", "Main St.", std::nullopt, "", false, "", "", "", ""},
    {"Main Street", "Main Street", std::nullopt, "", false, "", "", "", ""},
    {"12", "12", std::nullopt, "", false, "", "", "", ""},
    {", ,", "", std::nullopt, "", false, "", "", "", ""},
};

TEST(TypedAddress, OneLineAddressesAreTakenApart) {
  for (const Reading& want : kReadings) {
    SCOPED_TRACE(want.typed);
    const geocoder::TypedAddress got = geocoder::ReadTypedAddress(want.typed);
    EXPECT_FALSE(got.intersection);
    EXPECT_EQ(got.street, want.street);
    EXPECT_EQ(got.number, want.number);
    EXPECT_EQ(got.numberText, want.numberText);
    EXPECT_EQ(got.numberFirst, want.numberFirst);
    EXPECT_EQ(got.place, want.place);
    EXPECT_EQ(got.postcode, want.postcode);
    EXPECT_EQ(got.state, want.state);
    EXPECT_EQ(got.unit, want.unit);
  }
}

// A glued number is told apart, so that a name ending in digits can be
// tried whole again as it was typed ("Route66", not "Route 66").
TEST(TypedAddress, GluedNumbersAreMarked) {
  EXPECT_TRUE(geocoder::ReadTypedAddress("Landstrasse12, Vaduz").numberGlued);
  EXPECT_FALSE(geocoder::ReadTypedAddress("Landstrasse 12, Vaduz").numberGlued);
  EXPECT_FALSE(geocoder::ReadTypedAddress("Landstrasse Nr.12").numberGlued);
}

TEST(TypedAddress, IntersectionsStayWholeAndHugeNumbersAreNoNumbers) {
  const geocoder::TypedAddress crossing = geocoder::ReadTypedAddress("Main  St && Oak Ave");
  EXPECT_TRUE(crossing.intersection);
  EXPECT_EQ(crossing.street, "Main St && Oak Ave");
  const geocoder::TypedAddress huge = geocoder::ReadTypedAddress("Main St 123456789012");
  EXPECT_FALSE(huge.number.has_value());
  EXPECT_EQ(huge.street, "Main St 123456789012");
}

}  // namespace
