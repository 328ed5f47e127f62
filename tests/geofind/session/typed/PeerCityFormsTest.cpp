// Two groups of one-line queries of a side-by-side run on the benchmark's
// synthetic city, typed as people type them, with the tool's defaults:
// a ZIP code without the town ("123 Belamo St 10042"), which stands for its
// district, and a street without a number in its town ("Belamo St, Kavo
// Quarter"), answered with the street itself. Each district has one ZIP
// code, known from its address points; streets of a name shared by two
// districts are among the queries, so that the ZIP or the town decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/SyntheticCity.h"
#include "find/FindObject.h"
#include "geofind/session/Locator.h"
#include "tests/fixtures/TestFiles.h"

namespace geocoder {
namespace {

std::string ZipOf(uint32_t district) { return std::to_string(10000 + district); }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// One address point a district, on the first block of its first street:
// the district's ZIP code with its name, as prepared address points carry them.
std::string AddressPointsCsv(const city::City& c) {
  std::ostringstream out;
  out.precision(12);
  out << "NUMBER,STREET,PLACE,POSTCODE,WKT\n";
  std::vector<bool> done(c.districts.size(), false);
  for (const city::Street& street : c.streets) {
    if (street.district >= c.districts.size() || done[street.district]) continue;
    done[street.district] = true;
    const city::Segment& block = c.segments[street.firstSegment];
    const double x = (block.vertices.front().x + block.vertices.back().x) * 0.5 * city::kUnitMetres;
    const double y = (block.vertices.front().y + block.vertices.back().y) * 0.5 * city::kUnitMetres;
    out << std::min(block.rFrom, block.rTo) << ",\"" << street.name << "\",\"" << c.districts[street.district].name
        << "\"," << ZipOf(street.district) << ",\"POINT (" << x << " " << y << ")\"\n";
  }
  return out.str();
}

struct Asked {
  std::string text;
  uint32_t street;        // index into City::streets
  std::optional<uint32_t> segment;  // the block a number belongs on
};

// Twelve queries of each group, every other one on a street whose name
// another district's street shares.
void Queries(const city::City& c, std::vector<Asked>* zip, std::vector<Asked>* street) {
  std::vector<uint32_t> shared, own;
  for (uint32_t s = 0; s < c.streets.size(); ++s) {
    if (c.streets[s].district >= c.districts.size()) continue;
    (c.streets[s].shared ? shared : own).push_back(s);
  }
  for (uint32_t k = 0; k < 12; ++k) {
    const std::vector<uint32_t>& from = k % 2 ? shared : own;
    const uint32_t s = from[(k * 7919u) % from.size()];
    const city::Street& st = c.streets[s];
    const uint32_t blockIndex = k % st.blocks;
    const city::Segment& block = c.segments[st.firstSegment + blockIndex];
    const int number = std::min(block.rFrom, block.rTo) + 2 * static_cast<int>(k % 5);
    const std::string n = std::to_string(number), z = ZipOf(st.district);
    const std::string& town = c.districts[st.district].name;
    const std::string zipForms[] = {n + " " + st.name + ", " + z, n + " " + st.name + " " + z,
                                    Lower(n + " " + st.name + " " + z)};
    zip->push_back({zipForms[k % 3], s, st.firstSegment + blockIndex});
    const std::string streetForms[] = {st.name + ", " + town, st.name + " " + town,
                                       Lower(st.name + " " + town), st.name + ", " + z};
    street->push_back({streetForms[k % 4], s, std::nullopt});
  }
}

TEST(PeerCityForms, ZipWithoutTownAndStreetWithoutNumberTwelveOfTwelve) {
  for (const uint32_t size : {1000u, 50000u}) {
    SCOPED_TRACE(city::SizeName(size));
    const city::City c = city::Generate(size, 20270103, 10);
    fixture::TempFolder folder;
    const std::string streets = folder.PathOf("streets.csv");
    const std::string districts = folder.PathOf("districts.csv");
    ASSERT_TRUE(city::WriteStreetsCsv(c, streets));
    ASSERT_TRUE(city::WriteDistrictsCsv(c, districts));
    Sources sources;
    sources.table = streets;
    sources.regions = districts;
    sources.addresses = folder.Write("addresses.csv", AddressPointsCsv(c));
    Locator locator(sources);
    std::vector<Asked> zip, street;
    Queries(c, &zip, &street);
    for (const auto& [group, asked] : {std::make_pair("ZIP without the town", &zip),
                                       std::make_pair("street without a number", &street)}) {
      int right = 0;
      std::string misses;
      for (const Asked& a : *asked) {
        FindRequest request;
        request.text = a.text;
        const FindResult r = locator.Find(request);
        const city::Street& st = c.streets[a.street];
        const bool onStreet = r.found && r.code > 0 && r.row &&
                              r.row->rowIndex >= st.firstSegment &&
                              r.row->rowIndex < st.firstSegment + st.blocks;
        const bool ok = onStreet && (a.segment ? r.row->rowIndex == *a.segment
                                               : r.precision == Precision::kStreet);
        right += ok;
        if (!ok) {
          misses += "\n  " + a.text + " -> code " + std::to_string(r.code) + " row " +
                    (r.row ? std::to_string(r.row->rowIndex) : "-") + " of " +
                    std::to_string(st.firstSegment) + "+" +
                    (a.segment ? std::to_string(*a.segment - st.firstSegment) : "") + ": " + r.reason;
        }
      }
      EXPECT_EQ(right, 12) << group << misses;
    }
  }
}

}  // namespace
}  // namespace geocoder
