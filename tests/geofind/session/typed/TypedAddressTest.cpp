/*
 * Checks how one typed line is taken apart into street, number, place, postcode, state and unit,
 * with no table of known names to help. Most cases are rows of expected readings that one test
 * walks, comparing field by field with what ReadTypedAddress returns. Smaller tests cover what the
 * rows have no column for: glued numbers, the no-number mark, second numbers and real
 * intersections. Another test asks ProposeReadings for the alternative splits of a line and looks
 * for the expected one among them. The tests share no changing state, so they can run in any
 * order.
 */
#include "geofind/session/typed/TypedAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// An empty string here means the reader must leave that field empty, not that the field goes
// unchecked. Give all nine values in a new row: a text left off the end would be a null pointer,
// which must not be compared with a string.
struct Reading {
  const char* typed;
  const char* street;
  // The leading integer of the number group, so "12-14" and "12/1" both give 12. It is empty when
  // nothing can serve as a number: "12" alone is read as the street.
  std::optional<int> number;
  // The whole group as typed, with suffix, range or fraction: "12 1/2 Oak Ave" gives 12 above and
  // "12 1/2" here. A word such as "Nr." before the number is not kept.
  const char* numberText;
  // True when the number stood before the street; also false when there is no number at all.
  bool numberFirst;
  const char* place;
  // Partly normalized: "FL-9490" loses its country prefix and "7512 EC" closes up to "7512EC",
  // while "SW1A 2AA" and "110 00" keep their space.
  const char* postcode;
  // Kept as typed, so "massachusetts" is not shortened. A country name such as "USA" or
  // "Liechtenstein" at the end is dropped and appears in no field.
  const char* state;
  // Keeps its own word, and several parts are joined by a space: "Top 5, Stiege 2" gives "Top 5
  // Stiege 2". Before the street a slash can divide unit from number, so "Unit 12/345 Main St"
  // gives "Unit 12" and 345, whereas "Alberweg 12/1" is all number.
  const char* unit;
};

// Rows that look alike mark the borders between rules, so keep both sides when changing one:
// "Landstrasse12" is split but "A13" is not, and "Landstrasse 12 Vaduz" finds its place without a
// comma.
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
    {"4 ter rue de Rivoli", "rue de Rivoli", 4, "4 ter", true, "", "", "", ""},
    // Postcodes of many countries, the number's groups, a neighbourhood after the number.
    {"10 Downing Street, London SW1A 2AA", "Downing Street", 10, "10", true, "London", "SW1A 2AA",
     "", ""},
    {"24 Sussex Drive, Ottawa K1M 1M4", "Sussex Drive", 24, "24", true, "Ottawa", "K1M 1M4", "", ""},
    {"Karlova 14, 110 00 Praha", "Karlova", 14, "14", false, "Praha", "110 00", "", ""},
    {"Rynek Główny 1, 31-042 Kraków", "Rynek Główny", 1, "1", false, "Kraków", "31-042", "", ""},
    {"Rua Augusta 24, 1100-053 Lisboa", "Rua Augusta", 24, "24", false, "Lisboa", "1100-053", "", ""},
    {"Rua Augusta 24 01310-200", "Rua Augusta", 24, "24", false, "", "01310-200", "", ""},
    {"Avenida Paulista, 1578 - Bela Vista, São Paulo - SP", "Avenida Paulista", 1578, "1578", false,
     "Bela Vista", "", "", ""},  // the state SP stays with the other place part
    {"Mariahilfer Straße 120/3/12, 1070 Wien", "Mariahilfer Straße", 120, "120/3/12", false, "Wien",
     "1070", "", ""},
    {"4-2-8 Shibakoen", "Shibakoen", 4, "4-2-8", true, "", "", "", ""},
    {"12 MG Road, Bengaluru 560001", "MG Road", 12, "12", true, "Bengaluru", "560001", "", ""},
    {"Meir 50 bus 3, Antwerpen", "Meir", 50, "50", false, "Antwerpen", "", "", "bus 3"},
    {"4bis rue de Rivoli", "rue de Rivoli", 4, "4bis", true, "", "", "", ""},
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
    // Units before the number, suffix words, postcodes and states of other
    // countries.
    {"Unit 12/345 Main St", "Main St", 345, "345", true, "", "", "", "Unit 12"},
    {"U 12 345 Main St", "Main St", 345, "345", true, "", "", "", "U 12"},
    {"Lot 12/345 Illawarra Road, Marrickville NSW 2204", "Illawarra Road", 345, "345", true,
     "Marrickville", "2204", "NSW", "Lot 12"},
    {"Alberweg 4bis", "Alberweg", 4, "4bis", false, "", "", "", ""},
    {"Alberweg 4 ter", "Alberweg", 4, "4 ter", false, "", "", "", ""},
    {"32Bis Rue de Paris", "Rue de Paris", 32, "32Bis", true, "", "", "", ""},
    {"Alberweg 4\xc2\xbd", "Alberweg", 4, "4\xc2\xbd", false, "", "", "", ""},
    {"Brinkstraat 87, 7512EC, Enschede", "Brinkstraat", 87, "87", false, "Enschede", "7512EC", "",
     ""},
    {"Brinkstraat 87, 7512 EC Enschede", "Brinkstraat", 87, "87", false, "Enschede", "7512EC", "",
     ""},
    {"12 main st, boston massachusetts", "main st", 12, "12", true, "boston", "", "massachusetts",
     ""},
    {"52 Ten Eyck St, Brooklyn NY USA", "Ten Eyck St", 52, "52", true, "Brooklyn", "", "NY", ""},
    {"1 Ocean Dr, Miami FL", "Ocean Dr", 1, "1", true, "Miami", "", "FL", ""},
    {"Alberweg 4, Balzers Liechtenstein", "Alberweg", 4, "4", false, "Balzers", "", "", ""},
    {"Calle Mayor s/n, Madrid", "Calle Mayor", std::nullopt, "", false, "Madrid", "", "", ""},
    {"Calle Mayor, S/N", "Calle Mayor", std::nullopt, "", false, "", "", "", ""},
    {"Main St.", "Main St.", std::nullopt, "", false, "", "", "", ""},
    {"Main Street", "Main Street", std::nullopt, "", false, "", "", "", ""},
    {"12", "12", std::nullopt, "", false, "", "", "", ""},
    {", ,", "", std::nullopt, "", false, "", "", "", ""},
};

TEST(TypedAddress, OneLineAddressesAreTakenApart) {
  for (const Reading& want : kReadings) {
    // The checks below go on after a failure, so the trace is what tells which row a message
    // belongs to.
    SCOPED_TRACE(want.typed);
    const geocoder::TypedAddress got = geocoder::ReadTypedAddress(want.typed);
    EXPECT_FALSE(got.intersection);
    EXPECT_EQ(got.street, want.street);
    // Two optionals are compared, and two empty ones are equal, so rows without a number are
    // checked here as well.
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
  // No space stands before the 12, yet "Nr." already parts it from the name, so it does not count
  // as glued.
  EXPECT_FALSE(geocoder::ReadTypedAddress("Landstrasse Nr.12").numberGlued);
}

// Marks and second numbers the session acts on.
TEST(TypedAddress, NoNumberMarksAndSecondNumbers) {
  for (const char* text : {"Calle Mayor s/n", "Calle Mayor S/N, Madrid", "Via Roma s.n."}) {
    SCOPED_TRACE(text);
    const geocoder::TypedAddress a = geocoder::ReadTypedAddress(text);
    // The mark says the address has no number, which is more than number being empty: "Main
    // Street" has no number either.
    EXPECT_TRUE(a.noNumber);
    EXPECT_FALSE(a.number.has_value());
  }
  EXPECT_FALSE(geocoder::ReadTypedAddress("Calle Mayor 5").noNumber);
  const geocoder::TypedAddress both = geocoder::ReadTypedAddress("Orlí 517/22, Brno");
  EXPECT_EQ(both.number, 517);
  // The part after the slash; the first part stays the main number.
  EXPECT_EQ(both.secondNumber, 22);
  // A dash makes a range, whose end is not a second number.
  EXPECT_FALSE(geocoder::ReadTypedAddress("Alberweg 12-14").secondNumber.has_value());
}

// The splits proposed for the table to confirm: each names what it moved.
TEST(TypedAddress, SplitsAreProposedBesideTheReading) {
  using geocoder::TypedSplit;
  // Has no unit column, so the "Apt 3" of the first row is not compared.
  struct Want {
    const char* typed;
    TypedSplit split;
    const char* street;
    std::optional<int> number;
    const char* place;
    const char* postcode;
    const char* state;
  };
  // One literal is broken before the "e" because a hex escape takes in every hex digit that
  // follows, and that letter is one.
  const Want wants[] = {
      {"52 Ten Eyck St Apt 3 Brooklyn NY", TypedSplit::kPlaceAfterStreet, "Ten Eyck St", 52,
       "Brooklyn", "", "NY"},
      {"2120 east fairmount avenue baltimore", TypedSplit::kPlaceAfterStreet,
       "east fairmount avenue", 2120, "baltimore", "", ""},
      {"4 Cit\xc3\xa9 du Cardinal Lemoine 75005 Paris", TypedSplit::kPlaceAfterStreet,
       "Cit\xc3\xa9 du Cardinal Lemoine", 4, "Paris", "75005", ""},
      {"Kol\xc3\xadn, Pra\xc5\xbesk\xc3\xa1 3", TypedSplit::kPlaceBeforeStreet,
       "Pra\xc5\xbesk\xc3\xa1", 3, "Kol\xc3\xadn", "", ""},
      {"Kaschk Bar, Linienstra\xc3\x9f" "e 40 10119 Berlin", TypedSplit::kLeadingLabel,
       "Linienstra\xc3\x9f" "e", 40, "Berlin", "10119", ""},
  };
  for (const Want& want : wants) {
    SCOPED_TRACE(want.typed);
    const auto proposals = geocoder::ProposeReadings(want.typed);
    // Must stop the test here, as front() on an empty vector is undefined.
    ASSERT_FALSE(proposals.empty());
    // The plain reading comes first, ahead of the splits.
    EXPECT_EQ(proposals.front().split, TypedSplit::kAsRead);
    // The kind alone would not do: one line can be cut after the street at several words, giving
    // proposals of the same kind with different streets.
    const auto it = std::find_if(proposals.begin(), proposals.end(), [&](const auto& p) {
      return p.split == want.split && p.address.street == want.street;
    });
    // An assertion rather than an expectation, because the lines below dereference the iterator.
    ASSERT_NE(it, proposals.end());
    EXPECT_EQ(it->address.number, want.number);
    EXPECT_EQ(it->address.place, want.place);
    EXPECT_EQ(it->address.postcode, want.postcode);
    EXPECT_EQ(it->address.state, want.state);
    EXPECT_FALSE(it->moved.empty());
  }
}

TEST(TypedAddress, IntersectionsStayWholeAndHugeNumbersAreNoNumbers) {
  const geocoder::TypedAddress crossing = geocoder::ReadTypedAddress("Main  St && Oak Ave");
  EXPECT_TRUE(crossing.intersection);
  // Only the run of spaces is collapsed; both streets and the "&&" stay together in the street
  // field.
  EXPECT_EQ(crossing.street, "Main St && Oak Ave");
  const geocoder::TypedAddress huge = geocoder::ReadTypedAddress("Main St 123456789012");
  // 123456789012 does not fit the int that number holds (at most 2147483647 with 32 bits), so the
  // digits stay in the street text instead of being cut or wrapped.
  EXPECT_FALSE(huge.number.has_value());
  EXPECT_EQ(huge.street, "Main St 123456789012");
}

}  // namespace
