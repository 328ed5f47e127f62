// The settings table: every row reaches its own setting, and the session
// refuses values it cannot honour whole (nothing applied), with one line
// naming the setting in the front end's own words.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "find/FindObject.h"
#include "geofind/session/Locator.h"
#include "geofind/session/ResultJson.h"
#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

using geocoder::SettingNaming;
using geocoder::Settings;
using geocoder::SettingValues;
using tool_test::SourcePath;

std::unique_ptr<geocoder::Locator> SampleTown(double resolution = 0.0) {
  geocoder::Sources sources;
  sources.table = SourcePath("data/sample/streets.csv");
  sources.tableLayer.resolution = resolution;
  return std::make_unique<geocoder::Locator>(sources);
}

std::string Json(const SettingValues& values) {
  return geocoder::SettingsJson(values).dump();
}

TEST(SettingsTable, NamesAreDistinctInEveryFrontEnd) {
  std::set<std::string> json, python, flags;
  for (const geocoder::SettingRow& row : geocoder::SettingRows()) {
    EXPECT_TRUE(json.insert(row.json).second) << row.json;
    EXPECT_TRUE(python.insert(row.python).second) << row.python;
    EXPECT_TRUE(flags.insert(row.flag).second) << row.flag;
    EXPECT_EQ(geocoder::FindSettingRow(row.python, SettingNaming::kPython), &row);
    EXPECT_EQ(geocoder::FindSettingRow(row.flag, SettingNaming::kFlag), &row);
  }
  EXPECT_EQ(geocoder::FindSettingRow("colour", SettingNaming::kJson), nullptr);
}

// Each setting's names in the three front ends, written out here as the
// documentation gives them, not read from the table under test.
TEST(SettingsTable, EachSettingHasItsDocumentedNames) {
  const std::vector<std::array<std::string, 3>> kNames = {
      {"literal", "literal", "literal"},
      {"numberAfterName", "number_after_name", "number-after-name"},
      {"normalizeNames", "normalize", "normalize"},
      {"acceptBestMatch", "accept_best_match", "accept-best-match"},
      {"addressByRegion", "address_by_region", "address-by-region"},
      {"acceptSingleCandidate", "accept_single", "accept-single"},
      {"collectCandidates", "collect_candidates", "collect-candidates"},
      {"candidateCount", "candidate_count", "candidate-count"},
      {"inset", "inset", "inset"},
      {"offset", "offset", "offset"},
      {"insetIsDistance", "inset_is_distance", "inset-is-distance"},
      {"insetUnits", "inset_units", "inset-units"},
      {"offsetUnits", "offset_units", "offset-units"},
      {"maxDistance", "max_distance", "max-distance"},
      {"addressDistance", "address_distance", "address-distance"},
      {"streetFallback", "street_fallback", "street-fallback"},
  };
  std::vector<std::array<std::string, 3>> rows;
  for (const geocoder::SettingRow& row : geocoder::SettingRows()) {
    rows.push_back({row.json, row.python, row.flag});
  }
  EXPECT_EQ(rows, kNames);
}

// Values unlike every default and unlike each other, asked for field by
// field and read back from the Find object's own accessors, from the held
// values' fields and as a JSON written out by hand: none of these goes
// through the table's rows, so a row wired to another setting's field,
// accessor or name reads back wrong.
TEST(SettingsTable, EveryRowReachesItsOwnSetting) {
  auto locator = SampleTown();
  Settings request;
  request.literal = true;
  request.numberAfterName = true;
  request.normalizeNames = false;
  request.acceptBestMatch = true;
  request.addressByRegion = false;
  request.acceptSingleCandidate = true;
  request.collectCandidates = false;
  request.insetIsDistance = true;
  request.candidateCount = 3;
  request.insetUnits = 2;
  request.offsetUnits = 8;
  request.inset = 4.5;
  request.offset = 0.25;
  request.maxDistance = 12.5;
  request.addressDistance = 3.75;
  request.streetFallback = false;
  locator->Apply(request);
  FindObject& find = locator->findObject();
  EXPECT_TRUE(find.GetNumberAfterName());
  EXPECT_FALSE(find.GetNormalizeNames());
  EXPECT_TRUE(find.GetAcceptBestMatch());
  EXPECT_FALSE(find.GetAddressByRegion());
  EXPECT_TRUE(find.GetAcceptSingleCandidate());
  EXPECT_FALSE(find.GetCollectCandidates());
  EXPECT_TRUE(find.GetInsetIsDistance());
  EXPECT_EQ(find.GetCandidateCount(), 3);
  EXPECT_EQ(find.GetInsetUnits(), 2);
  EXPECT_EQ(find.GetOffsetUnits(), 8);
  EXPECT_EQ(find.GetInset(), 4.5);
  EXPECT_EQ(find.GetOffset(), 0.25);
  const SettingValues held = locator->settings();
  EXPECT_TRUE(held.literal);
  EXPECT_EQ(held.maxDistance, 12.5);
  EXPECT_EQ(held.addressDistance, 3.75);
  EXPECT_EQ(held.inset, 4.5);
  EXPECT_EQ(held.offsetUnits, 8);
  EXPECT_FALSE(held.streetFallback);
  EXPECT_EQ(Json(held),
            "{\"literal\":true,\"numberAfterName\":true,\"normalizeNames\":false,"
            "\"acceptBestMatch\":true,\"addressByRegion\":false,"
            "\"acceptSingleCandidate\":true,\"collectCandidates\":false,"
            "\"candidateCount\":3,\"inset\":4.5,\"offset\":0.25,\"insetIsDistance\":true,"
            "\"insetUnits\":2,\"offsetUnits\":8,\"maxDistance\":12.5,"
            "\"addressDistance\":3.75,\"streetFallback\":false}");
  // The switches the other way round; what is not asked for stays.
  Settings flipped;
  flipped.literal = false;
  flipped.numberAfterName = false;
  flipped.normalizeNames = true;
  flipped.acceptBestMatch = false;
  flipped.addressByRegion = true;
  flipped.acceptSingleCandidate = false;
  flipped.collectCandidates = true;
  flipped.insetIsDistance = false;
  flipped.streetFallback = true;
  locator->Apply(flipped);
  EXPECT_FALSE(find.GetNumberAfterName());
  EXPECT_TRUE(find.GetNormalizeNames());
  EXPECT_FALSE(find.GetAcceptBestMatch());
  EXPECT_TRUE(find.GetAddressByRegion());
  EXPECT_FALSE(find.GetAcceptSingleCandidate());
  EXPECT_TRUE(find.GetCollectCandidates());
  EXPECT_FALSE(find.GetInsetIsDistance());
  EXPECT_EQ(find.GetInset(), 4.5);
  const std::string expected =
      "{\"literal\":false,\"numberAfterName\":false,\"normalizeNames\":true,"
      "\"acceptBestMatch\":false,\"addressByRegion\":true,"
      "\"acceptSingleCandidate\":false,\"collectCandidates\":true,"
      "\"candidateCount\":3,\"inset\":4.5,\"offset\":0.25,\"insetIsDistance\":false,"
      "\"insetUnits\":2,\"offsetUnits\":8,\"maxDistance\":12.5,"
      "\"addressDistance\":3.75,\"streetFallback\":true}";
  EXPECT_EQ(Json(locator->settings()), expected);
  EXPECT_EQ(Json(locator->Share()->settings()), expected);
}

struct Refusal {
  const char* label;
  Settings settings;
  std::string json, python, flag;  // the message begins with the name
  std::string reasonPart;
};

Settings With(void (*fill)(Settings&)) {
  Settings settings;
  fill(settings);
  return settings;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The case by its name: gtest prints a parameter it cannot print as its
// raw bytes, which differ from build to build, also in CTest's test names.
void PrintTo(const Refusal& c, std::ostream* out) { *out << c.label; }

class SettingRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(SettingRefused, NamedInEachFrontEndAndNothingApplied) {
  const Refusal& c = GetParam();
  auto locator = SampleTown();
  const std::string before = Json(locator->settings());
  for (const auto& [naming, name] : {std::pair{SettingNaming::kJson, c.json},
                                     std::pair{SettingNaming::kPython, c.python},
                                     std::pair{SettingNaming::kFlag, c.flag}}) {
    try {
      locator->Apply(c.settings, naming);
      ADD_FAILURE() << "accepted";
    } catch (const geocoder::Error& error) {
      const std::string message = error.what();
      EXPECT_EQ(error.kind(), geocoder::Error::Kind::kUsage);
      EXPECT_EQ(message.rfind(name + " ", 0), 0u) << message;
      EXPECT_NE(message.find(c.reasonPart), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_EQ(Json(locator->settings()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingRefused,
    ::testing::Values(
        Refusal{"negative_count", With([](Settings& s) { s.candidateCount = -1; }),
                "\"candidateCount\"", "candidate_count", "--candidate-count", "0 or more"},
        Refusal{"inset_nan", With([](Settings& s) { s.inset = kNaN; }), "\"inset\"", "inset",
                "--inset", "finite"},
        Refusal{"inset_over_half", With([](Settings& s) { s.inset = 50.5; }), "\"inset\"",
                "inset", "--inset", "between 0 and 50"},
        Refusal{"inset_negative", With([](Settings& s) { s.inset = -0.5; }), "\"inset\"",
                "inset", "--inset", "between 0 and 50"},
        Refusal{"distance_inset_negative",
                With([](Settings& s) {
                  s.insetIsDistance = true;
                  s.inset = -1.0;
                }),
                "\"inset\"", "inset", "--inset", "0 or more"},
        // A distance inset of 60 is fine; turned into a percentage it is not.
        Refusal{"percentage_again_with_a_wide_inset",
                With([](Settings& s) {
                  s.inset = 60.0;
                  s.insetIsDistance = false;
                }),
                "\"inset\"", "inset", "--inset", "between 0 and 50"},
        Refusal{"offset_infinite", With([](Settings& s) { s.offset = kInf; }), "\"offset\"",
                "offset", "--offset", "finite"},
        Refusal{"offset_negative", With([](Settings& s) { s.offset = -1.0; }), "\"offset\"",
                "offset", "--offset", "0 or more"},
        // 2^31 table units of 1 mm are 2147 km; the town takes a few of them.
        Refusal{"offset_beyond_coordinates", With([](Settings& s) { s.offset = 2.2e6; }),
                "\"offset\"", "offset", "--offset", "beyond the table's coordinates"},
        Refusal{"offset_beyond_coordinates_in_km",
                With([](Settings& s) {
                  s.offset = 2200.0;
                  s.offsetUnits = 8;
                }),
                "\"offset\"", "offset", "--offset", "2200000 m"},
        Refusal{"unknown_unit", With([](Settings& s) { s.insetUnits = 0; }), "\"insetUnits\"",
                "inset_units", "--inset-units", "unit code 0"},
        // One bad setting keeps the good ones beside it from being applied.
        Refusal{"good_beside_bad",
                With([](Settings& s) {
                  s.candidateCount = 9;
                  s.numberAfterName = true;
                  s.offsetUnits = 11;
                }),
                "\"offsetUnits\"", "offset_units", "--offset-units", "unit code 11"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.label; });

TEST(SettingsTable, EdgesOfTheRangesAreAccepted) {
  auto locator = SampleTown();
  Settings edges;
  edges.inset = 50.0;  // every number at the middle of its segment
  edges.offset = 0.0;
  edges.candidateCount = 0;
  locator->Apply(edges);
  edges.inset = 0.0;
  edges.offset = 2.0e6;  // within 2147 km
  locator->Apply(edges);
  Settings distance;
  distance.insetIsDistance = true;
  distance.inset = 1.0e6;  // longer than any segment: the component's to place
  locator->Apply(distance);
  EXPECT_EQ(locator->settings().inset, 1.0e6);
  EXPECT_EQ(locator->settings().offset, 2.0e6);
}

// The room for an offset shrinks with the resolution: at 0.1 mm a table
// unit, 2^31 units are about 214.7 km.
TEST(SettingsTable, OffsetRoomFollowsTheResolution) {
  auto fine = SampleTown(0.0001);
  EXPECT_GT(fine->limits().maxOffsetMetres, 210e3);
  EXPECT_LT(fine->limits().maxOffsetMetres, 214.75e3);
  Settings settings;
  settings.offset = 200.0;
  settings.offsetUnits = 8;
  fine->Apply(settings);
  settings.offset = 300.0;
  EXPECT_THROW(fine->Apply(settings), geocoder::Error);
  EXPECT_EQ(fine->settings().offset, 200.0);
}

TEST(SettingsTable, BadSettingsAtLoadingAreRefused) {
  geocoder::Sources sources;
  sources.table = SourcePath("data/sample/streets.csv");
  Settings settings;
  settings.inset = 75.0;
  try {
    geocoder::Locator locator(sources, settings, SettingNaming::kFlag);
    ADD_FAILURE() << "accepted";
  } catch (const geocoder::Error& error) {
    EXPECT_EQ(std::string(error.what()).rfind("--inset must lie between 0 and 50", 0), 0u)
        << error.what();
  }
}

}  // namespace
