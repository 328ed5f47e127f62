// Every way the session can answer, on one small town with address points:
// an answer is found exactly when its code is positive, and found answers
// say how exactly they stand for the address (precision); the street-level
// answer follows its setting and --literal.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "geofind/session/Locator.h"

namespace {

using geocoder::FindRequest;
using geocoder::FindResult;
using geocoder::Locator;
using geocoder::Precision;

void Write(const std::string& path, const char* text) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fputs(text, out);
  std::fclose(out);
}

geocoder::Sources SmallTown() {
  // Files of this test's own: ctest runs the tests of a file side by side.
  const std::string stem = ::testing::TempDir() + "/answer-code-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string streets = stem + "-streets.csv";
  const std::string points = stem + "-points.csv";
  // Numbered Road: 1-99 right, 2-98 left. Quiet Lane: no numbers at all.
  // Short Road: 1-9 and 2-10, no address points. Twin Street: two
  // far-apart segments both holding 1-9.
  Write(streets,
        "NAME,RFROM,RTO,LFROM,LTO,WKT\n"
        "Numbered Road,1,99,2,98,\"LINESTRING (0 0, 1000 0)\"\n"
        "Quiet Lane,0,0,0,0,\"LINESTRING (0 100, 400 100)\"\n"
        "Quiet Lane,0,0,0,0,\"LINESTRING (400 100, 800 100)\"\n"
        "Short Road,1,9,2,10,\"LINESTRING (0 -3000, 100 -3000)\"\n"
        "Twin Street,1,9,2,10,\"LINESTRING (0 5000, 100 5000)\"\n"
        "Twin Street,1,9,2,10,\"LINESTRING (9000 5000, 9100 5000)\"\n");
  Write(points,
        "NUMBER,STREET,WKT\n"
        "10,Numbered Road,\"POINT (100 -12)\"\n"
        "20,Numbered Road,\"POINT (200 -12)\"\n");
  geocoder::Sources sources;
  sources.table = streets;
  sources.tableLayer.integerFields = {"RFROM", "RTO", "LFROM", "LTO"};
  sources.addresses = points;
  return sources;
}

FindResult Find(Locator& locator, const char* text) {
  FindRequest request;
  request.text = text;
  return locator.Find(request);
}

TEST(AnswerCode, FoundExactlyWhenTheCodeIsPositive) {
  Locator typed(SmallTown());
  geocoder::Settings literalOn;
  literalOn.literal = true;
  Locator literal(SmallTown(), literalOn);
  const struct {
    const char* text;
    bool found;
    Precision precision;
  } cases[] = {
      {"Numbered Road 10", true, Precision::kAddressPoint},     // the house's own point
      {"numbered road 20", true, Precision::kAddressPoint},     // folded spelling
      {"Numbered Raod 10", true, Precision::kAddressPoint},     // close match
      {"Numbered Road 31", true, Precision::kInterpolated},     // along the range
      {"Short Road 50", true, Precision::kRangeEnd},            // beyond every range
      {"Numbered Road", true, Precision::kStreet},              // no number: the street
      {"Quiet Lane s/n", true, Precision::kStreet},             // a no-number mark
      {"Twin Street 5", false, Precision::kNone},               // in two places
      {"Nowhere Road 5", false, Precision::kNone},              // no such street
      {"Numbered Road && Quiet Lane", false, Precision::kNone}, // they do not cross
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const FindResult r = Find(typed, c.text);
    EXPECT_EQ(r.found, c.found) << r.reason;
    EXPECT_EQ(r.found, r.code > 0) << r.code;
    EXPECT_EQ(r.point.has_value(), r.found);
    EXPECT_EQ(r.precision, c.precision) << geocoder::NameOf(r.precision);
    const FindResult l = Find(literal, c.text);
    EXPECT_EQ(l.found, l.code > 0) << l.code;
    EXPECT_EQ(l.precision == Precision::kNone, !l.found || l.locationResult > 40);
  }
}

TEST(AnswerCode, TheStreetLevelAnswerFollowsItsSetting) {
  Locator typed(SmallTown());
  const FindResult on = Find(typed, "Quiet Lane");
  ASSERT_TRUE(on.found);
  EXPECT_EQ(on.code, 41);  // name 1, no number 40
  EXPECT_NE(on.reason.find("street itself"), std::string::npos) << on.reason;
  ASSERT_TRUE(on.point.has_value());
  EXPECT_NEAR(on.point->y, 100.0, 1e-6);  // on the lane, not beside it
  // A number on a street with no numbered segment: the street too.
  EXPECT_EQ(Find(typed, "Quiet Lane 7").precision, Precision::kStreet);

  geocoder::Settings off;
  off.streetFallback = false;
  typed.Apply(off);
  const FindResult withoutFallback = Find(typed, "Quiet Lane");
  EXPECT_FALSE(withoutFallback.found);
  EXPECT_EQ(withoutFallback.code, -41);
  EXPECT_FALSE(typed.settings().streetFallback);

  geocoder::Settings literalOn;
  literalOn.literal = true;
  Locator literal(SmallTown(), literalOn);
  EXPECT_FALSE(Find(literal, "Quiet Lane").found);
}

}  // namespace
