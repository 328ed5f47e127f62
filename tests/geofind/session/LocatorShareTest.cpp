// Locators made by Share run finds on several threads over the same loaded
// tables and get what one thread alone gets.

#include <gtest/gtest.h>

#include <thread>

#include "geofind/session/ResultJson.h"
#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

using tool_test::SourcePath;

std::vector<std::pair<std::string, std::string>> Searches() {
  // Addresses, names without numbers, misspellings and crossings in all
  // eleven municipalities, with and without the right region.
  const char* texts[] = {
      "Landstrasse 5",          "Landstrasse 12", "Alberweg 10",          "Sankt Annagasse 8",
      "Doktor Grass-Strasse 6", "Landstrase 5",   "Alte Churerstrasse 5", "Im Ganser",
      "Landstrasse && Alberweg"};
  const char* regions[] = {"Schaan", "Vaduz", "Balzers", "Triesen", "", "Eschen"};
  std::vector<std::pair<std::string, std::string>> searches;
  for (int i = 0; i < 9 * 6; ++i) searches.emplace_back(texts[i % 9], regions[i % 6]);
  return searches;
}

std::vector<std::string> RunAll(geocoder::Locator& locator) {
  std::vector<std::string> answers;
  for (const auto& [text, region] : Searches()) {
    geocoder::FindRequest request;
    request.text = text;
    request.region = region;
    answers.push_back(geocoder::JsonLine(geocoder::FindResultJson(locator.Find(request), true)));
  }
  return answers;
}

TEST(LocatorShare, ThreadsGetWhatOneThreadGets) {
  geocoder::Sources sources;
  sources.table = SourcePath("data/osm-liechtenstein-2024/streets.gpkg");
  sources.regions = SourcePath("data/osm-liechtenstein-2024/regions.gpkg");
  geocoder::Settings settings;
  settings.numberAfterName = true;
  settings.collectCandidates = true;
  settings.candidateCount = 4;
  geocoder::Locator locator(sources, settings);

  std::vector<std::unique_ptr<geocoder::Locator>> shared;
  for (int i = 0; i < 4; ++i) shared.push_back(locator.Share());
  EXPECT_EQ(shared[0]->settings().numberAfterName, true);
  EXPECT_EQ(shared[0]->settings().candidateCount, 4);
  EXPECT_EQ(&shared[0]->table(), &locator.table());  // no reload

  const std::vector<std::string> expected = RunAll(locator);
  std::vector<std::vector<std::string>> got(shared.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < shared.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 5; ++round) got[i] = RunAll(*shared[i]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& answers : got) EXPECT_EQ(answers, expected);
  // Some searches found something, some did not.
  EXPECT_NE(std::count_if(expected.begin(), expected.end(),
                          [](const std::string& a) { return a.find("\"found\":true") != a.npos; }),
            0);
}

// A session loaded for reverse lookups only builds no front-end name index
// at load; a typed find that comes after all (on several shared locators
// at once) builds it then and answers what a full session answers.
TEST(LocatorShare, AReverseOnlySessionStillFindsWhatAFullOneFinds) {
  geocoder::Sources sources;
  sources.table = SourcePath("data/osm-liechtenstein-2024/streets.gpkg");
  sources.regions = SourcePath("data/osm-liechtenstein-2024/regions.gpkg");
  geocoder::Settings settings;
  settings.numberAfterName = true;
  settings.collectCandidates = true;
  settings.candidateCount = 4;
  geocoder::Locator full(sources, settings);
  const std::vector<std::string> expected = RunAll(full);

  sources.reverse = true;
  sources.typedFinds = false;
  geocoder::Locator reverseOnly(sources, settings);
  std::vector<std::unique_ptr<geocoder::Locator>> shared;
  for (int i = 0; i < 4; ++i) shared.push_back(reverseOnly.Share());
  std::vector<std::vector<std::string>> got(shared.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < shared.size(); ++i) {
    threads.emplace_back([&, i] { got[i] = RunAll(*shared[i]); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& answers : got) EXPECT_EQ(answers, expected);
}

}  // namespace
