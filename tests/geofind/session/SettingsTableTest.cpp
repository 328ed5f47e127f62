// The settings table: every row reaches its own setting, and the session
// refuses values it cannot honour whole (nothing applied), with one line
// naming the setting in the front end's own words.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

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

// Values unlike every default and unlike each other, so that a row wired to
// another setting's field or accessor reads back wrong.
TEST(SettingsTable, EveryRowReachesItsOwnSetting) {
  auto locator = SampleTown();
  SettingValues wanted;
  wanted.numberAfterName = true;
  wanted.normalizeNames = false;
  wanted.acceptBestMatch = true;
  wanted.addressByRegion = false;
  wanted.acceptSingleCandidate = true;
  wanted.collectCandidates = false;
  wanted.insetIsDistance = true;
  wanted.candidateCount = 3;
  wanted.insetUnits = 2;
  wanted.offsetUnits = 8;
  wanted.inset = 4.5;
  wanted.offset = 0.25;
  locator->Apply(geocoder::AllSettings(wanted));
  EXPECT_EQ(Json(locator->settings()), Json(wanted));
  // The switches the other way round.
  wanted.numberAfterName = false;
  wanted.normalizeNames = true;
  wanted.acceptBestMatch = false;
  wanted.addressByRegion = true;
  wanted.acceptSingleCandidate = false;
  wanted.collectCandidates = true;
  locator->Apply(geocoder::AllSettings(wanted));
  EXPECT_EQ(Json(locator->settings()), Json(wanted));
  EXPECT_EQ(Json(locator->Share()->settings()), Json(wanted));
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
