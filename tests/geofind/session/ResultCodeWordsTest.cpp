// The result code taken apart and told in words.
#include <gtest/gtest.h>

#include <string>

#include "geofind/session/ResultCodeWords.h"

namespace {

using namespace geocoder;

// The parts are the decimal digits of the code's magnitude, and the sign says only whether the
// lookup failed. -432 gives name 2, location 30, region 400 and failed; 526 gives 6, 20 and 500
// without failure. Zero has no parts and does not count as failed.
TEST(ResultCode, SplitsIntoItsThreeComponents) {
  const struct {
    int code;
    // Location and region keep their place value, so the tens digit 5 of -51 is expected as 50,
    // not 5.
    int name, location, region;
    bool failed;
  } kCases[] = {{0, 0, 0, 0, false},     {1, 1, 0, 0, false},      {11, 1, 10, 0, false},
                {-3, 3, 0, 0, true},     {-4, 4, 0, 0, true},      {-51, 1, 50, 0, true},
                {-201, 1, 0, 200, true}, {526, 6, 20, 500, false}, {-432, 2, 30, 400, true},
                {360, 0, 60, 300, false}};
  for (const auto& c : kCases) {
    const ResultCodeParts parts = SplitResultCode(c.code);
    EXPECT_EQ(parts.name, c.name) << c.code;
    EXPECT_EQ(parts.location, c.location) << c.code;
    EXPECT_EQ(parts.region, c.region) << c.code;
    EXPECT_EQ(parts.failed, c.failed) << c.code;
  }
}

// A case-sensitive substring test: the texts may be reworded around the key phrase, but the phrase
// itself has to stay.
bool Has(const std::string& text, const char* piece) {
  return text.find(piece) != std::string::npos;
}

// The same digits read differently by context: code 1 is an exact address for a street but
// crossing streets for an intersection, so the words need the context beside the code.
TEST(ResultCode, EachComponentHasItsMeaning) {
  FindContext street;
  FindContext places;
  // Without address columns the location speaks of the row's own object instead of a house number,
  // as the cases 11 and -61 expect.
  places.addressColumns = false;
  FindContext crossing;
  crossing.intersection = true;
  const struct {
    int code;
    const FindContext* context;
    const char *name, *location, *region;
  } kCases[] = {
      {1, &street, "found as typed", "exact address", "without ambiguity"},
      {11, &places, "found as typed", "row's own object", "without ambiguity"},
      {12, &street, "abbreviation dictionary", "parity miss", "without ambiguity"},
      {1, &crossing, "found as typed", "streets cross", "without ambiguity"},
      {-3, &street, "no row carries the name", "not located", "not refined"},
      {-51, &crossing, "found as typed", "do not cross", "not refined"},
      {-221, &street, "found as typed", "within the street's numbers", "two or more"},
      {531, &street, "found as typed", "outside the street's numbers", "another candidate"},
      {346, &street, "best close match", "no house number", "accept-single-candidate"},
      {-61, &places, "found as typed", "usable object", "not refined"},
  };
  for (const auto& c : kCases) {
    const ResultCodeText text = DescribeResultCode(SplitResultCode(c.code), *c.context);
    EXPECT_TRUE(Has(text.name, c.name)) << c.code << ": " << text.name;
    EXPECT_TRUE(Has(text.location, c.location)) << c.code << ": " << text.location;
    EXPECT_TRUE(Has(text.region, c.region)) << c.code << ": " << text.region;
  }
}

// The whole code and the context together pick the explanation. -3 alone has three: with no
// candidates it points to collect-candidates, with three it speaks of the drawn close matches, and
// for a crossing it names the crossing's street.
TEST(ResultCode, NotFoundIsExplainedFromTheFailingStage) {
  FindContext none;
  FindContext three;
  // The count is quoted in the text as well as deciding it: -301 expects "The 3 candidates are
  // drawn".
  three.candidateCount = 3;
  FindContext crossing;
  crossing.intersection = true;
  const struct {
    int code;
    const FindContext* context;
    const char* says;
  } kCases[] = {
      {-4, &none, "search text is empty"},
      {-3, &none, "collect-candidates"},
      {-3, &three, "close matches are drawn"},
      {-3, &crossing, "street of the crossing"},
      {-21, &none, "none of its segments holds the house number"},
      {-31, &none, "outside the street's numbers"},
      {-41, &none, "holds no house number"},
      {-51, &crossing, "no crossing"},
      {-61, &none, "usable object"},
      {-201, &three, "ambiguous"},
      {-401, &three, "No region text"},
      {-101, &none, "accept-single-candidate"},
      {-301, &three, "The 3 candidates are drawn"},
  };
  for (const auto& c : kCases) {
    const std::string why = ExplainNotFound(SplitResultCode(c.code), *c.context);
    EXPECT_TRUE(Has(why, c.says)) << c.code << ": " << why;
  }
  // A code that is not failed has nothing to explain and gives an empty string, so callers can ask
  // without checking first.
  EXPECT_EQ(ExplainNotFound(SplitResultCode(1), none), "");
}

}  // namespace
