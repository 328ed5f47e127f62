// The explaining stage: the chosen street's answer with the codes of the
// name fix, its corrections in the order made, and the guess flag.

#include "geofind/session/typed/TypedExplain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeRuns.h"

namespace {

using geocoder::CorrectionKind;
using geocoder::FindResult;
using geocoder::StreetChoice;

// Joins the corrections into one space-separated string in the order they were made, so a
// comparison fails on a wrong order as well as on a wrong cell. No corrections give an empty
// string.
std::string Cells(const FindResult& r) {
  std::string out;
  for (const auto& c : r.corrections) out += (out.empty() ? "" : " ") + geocoder::CorrectionCell(c);
  return out;
}

StreetChoice Chosen(const std::string& name, FindResult r, int nameFix) {
  StreetChoice c;
  c.best.name = name;
  c.best.r = std::move(r);
  c.nameFix = nameFix;
  return c;
}

TEST(TypedExplain, TheNameFixMakesTheCodeAndIsTold) {
  // The find result and the region correction are the same in every case, so the differences in
  // code, guess flag and corrections come from nameFix alone.
  const struct {
    int nameFix;
    int code;
    bool guess;
    const char* corrections;
  } cases[] = {
      {eNameNotSearched, 1, false, "region:VADUZ>Vaduz"},
      {eNameNormalized, 2, false, "region:VADUZ>Vaduz spelling:LANDSTR.>Landstrasse"},
      {eNameBestMatch, 6, true, "region:VADUZ>Vaduz close-match:LANDSTR.>Landstrasse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nameFix);
    const FindResult r = geocoder::ExplainChoice(
        Chosen("Landstrasse", typed_test::Placed(1, 0, 0), c.nameFix), "LANDSTR.", 12, true, {},
        {{CorrectionKind::kRegion, "VADUZ", "Vaduz"}}, false);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.guess, c.guess);
    EXPECT_EQ(Cells(r), c.corrections);
    // A close match also changes the name, but it must not count as normalized.
    EXPECT_EQ(r.normalized, c.nameFix == eNameNormalized);
    // Ends the test here if there is no reading, since the next line dereferences it.
    ASSERT_TRUE(r.typed);
    EXPECT_EQ(r.typed->text, "Landstrasse");
  }
}

TEST(TypedExplain, FallbacksAndInferredRegionsAreTold) {
  StreetChoice c = Chosen("Landstrasse", typed_test::Placed(1, 0, 0, eLocationNearestInRange), 0);
  c.best.fallbackEnd = 8;
  c.best.region = "Schaan";
  const FindResult r = geocoder::ExplainChoice(c, "Landstrasse", 12, false, {}, {}, false);
  // Name 1 as typed plus location 20 for a fallback inside the street's numbers.
  EXPECT_EQ(r.code, 21);
  EXPECT_EQ(Cells(r), "region-from-street:>Schaan fallback-number:12>8");
  EXPECT_EQ(r.typed->place, "Schaan");
  // The end number stays 8; only the kind of the last correction changes.
  c.best.otherSide = true;
  EXPECT_EQ(Cells(geocoder::ExplainChoice(c, "Landstrasse", 12, false, {}, {}, false)),
            "region-from-street:>Schaan other-side:12>8");
}

TEST(TypedExplain, NothingFoundIsNoGuessAndNamesTheCloseMatchTried) {
  StreetChoice c = Chosen("Alberwg", typed_test::NotFound(), 0);
  c.closeTried = "Alberweg";
  const FindResult r = geocoder::ExplainChoice(c, "Alberwg", 4, true, {}, {}, true);
  // The last argument is true here, yet a find without an answer must not be flagged as a guess.
  EXPECT_FALSE(r.guess);
  EXPECT_EQ(r.code, -3);
  EXPECT_EQ(r.closeMatchTried, "Alberweg");
  // The one candidate outside the named region is a guess.
  const FindResult outside = geocoder::ExplainChoice(
      Chosen("Alberweg", typed_test::Placed(1, 0, 0, eLocationExact, eRegionOneOutside), 0), "Alberweg",
      4, true, {}, {}, false);
  EXPECT_TRUE(outside.guess);
  // Name 1, exact location 0, and 100 for the one candidate outside the region.
  EXPECT_EQ(outside.code, 101);
}

}  // namespace
