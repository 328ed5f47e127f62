// The parity group of a side-by-side run on the benchmark's synthetic
// city: blocks numbered on one side only (the odd side, say 301-399), asked
// for a number of the other parity (352) with the settings of that run
// (regions by district, addressByRegion, acceptBestMatch, the city's
// dictionary with names normalised). Every such number belongs on its own
// side of its own block: the unnumbered side, across from its neighbour.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/SyntheticCity.h"
#include "geofind/session/Locator.h"
#include "tests/fixtures/TestFiles.h"

namespace geocoder {
namespace {

struct Asked {
  std::string text, region;
  uint32_t segment;  // the block it belongs on (its row of the streets file)
};

// The street's suffix written out, as the dictionary reads it back.
std::string WrittenOut(const std::string& name) {
  static const char* const kSuffixes[][2] = {{" St", " Street"}, {" Ave", " Avenue"},
                                            {" Rd", " Road"},    {" Dr", " Drive"},
                                            {" Ln", " Lane"},    {" Blvd", " Boulevard"}};
  for (const auto& suffix : kSuffixes) {
    const std::string from = suffix[0];
    if (name.size() > from.size() && name.compare(name.size() - from.size(), from.size(), from) == 0) {
      return name.substr(0, name.size() - from.size()) + suffix[1];
    }
  }
  return name;
}

// Every fourth street loses its left side's numbers on every block, every
// fourth from the second on its middle block only; per such block, a
// number of the left side's parity in the middle of the block, with the
// street's name as the table has it, its suffix written out, and (for
// every third) without the district.
std::vector<Asked> OneSidedBlocks(city::City* c) {
  std::vector<Asked> asked;
  for (uint32_t s = 0; s < c->streets.size(); ++s) {
    const city::Street& street = c->streets[s];
    if (street.district >= c->districts.size() || (s % 4 != 1 && s % 4 != 2)) continue;
    for (uint32_t j = 0; j < street.blocks; ++j) {
      if (s % 4 == 2 && j != street.blocks / 2) continue;
      city::Segment& segment = c->segments[street.firstSegment + j];
      const int32_t low = std::min(segment.lFrom, segment.lTo);
      segment.lFrom = segment.lTo = 0;
      const std::string number = std::to_string(low + 52);
      const std::string& district = c->districts[street.district].name;
      asked.push_back({number + " " + street.name, district, street.firstSegment + j});
      asked.push_back({number + " " + WrittenOut(street.name), district, street.firstSegment + j});
      if (!street.shared && s % 3 == 0) {
        asked.push_back({number + " " + street.name, "", street.firstSegment + j});
      }
    }
  }
  return asked;
}

// Left of the way the segment is drawn (y up), at the block's own place.
bool OnTheLeft(const city::Segment& segment, const Point& p) {
  const LPOINT a = segment.vertices.front(), b = segment.vertices.back();
  const double k = city::kUnitMetres;
  const double cross = (b.x - a.x) * k * (p.y - a.y * k) - (b.y - a.y) * k * (p.x - a.x * k);
  return cross > 0.0;
}

TEST(ParityGroupCity, AnOtherParityNumberGoesOnItsOwnSideOfItsBlockAtEverySize) {
  for (const uint32_t size : {1000u, 10000u, 50000u}) {
    SCOPED_TRACE(city::SizeName(size));
    city::City c = city::Generate(size, 20261222, 10);
    const std::vector<Asked> asked = OneSidedBlocks(&c);
    ASSERT_FALSE(asked.empty());
    fixture::TempFolder folder;
    const std::string streets = folder.PathOf("streets.csv");
    const std::string districts = folder.PathOf("districts.csv");
    ASSERT_TRUE(city::WriteStreetsCsv(c, streets));
    ASSERT_TRUE(city::WriteDistrictsCsv(c, districts));
    Sources sources;
    sources.table = streets;
    sources.regions = districts;
    sources.dictionary = folder.Write("city.dict", c.dictionary);
    Settings settings;
    settings.addressByRegion = true;
    settings.acceptBestMatch = true;
    settings.normalizeNames = true;
    Locator locator(sources, settings);
    int segment = 0, side = 0;
    std::string misses;
    for (const Asked& a : asked) {
      FindRequest request;
      request.text = a.text;
      request.region = a.region;
      const FindResult r = locator.Find(request);
      const bool onSegment = r.found && r.row && r.row->rowIndex == a.segment;
      const bool onSide = onSegment && r.point && OnTheLeft(c.segments[a.segment], *r.point);
      segment += onSegment;
      side += onSide;
      if (!onSide && misses.size() < 400) misses += "\n  " + a.text + " in " + a.region;
    }
    EXPECT_EQ(segment, static_cast<int>(asked.size())) << misses;
    EXPECT_EQ(side, static_cast<int>(asked.size())) << misses;
  }
}

}  // namespace
}  // namespace geocoder
