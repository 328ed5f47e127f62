// geofind prepare on files: the bundled OpenStreetMap extract, an
// OpenAddresses-style CSV, and sources it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "geofind/session/Locator.h"
#include "geofind/prepare/Prepare.h"
#include "tests/fixtures/TestFiles.h"

namespace prepare {
namespace {

const std::string kExtract = std::string(PREPARE_TEST_DATA_DIR) +
                             "/osm-liechtenstein-2024/source/liechtenstein-2024-03-04.osm.pbf";

TEST(PrepareFiles, LiechtensteinExtractAnswersAKnownAddress) {
  fixture::TempFolder folder;
  ASSERT_TRUE(folder.ok());
  PrepareOptions options;
  options.sources.streets.path = kExtract;
  options.sources.crs = "EPSG:2056";
  options.output = folder.PathOf("li.gpkg");
  options.report = folder.PathOf("li.csv");
  const PrepareSummary summary = RunPrepare(options);
  // The extract's README: about 12,500 address points, 11 municipalities.
  EXPECT_GT(summary.counts.points, 12000u);
  EXPECT_GT(summary.counts.matched, summary.counts.points * 95 / 100);
  EXPECT_GT(summary.counts.segments, 3000u);
  EXPECT_EQ(summary.regions, 11u);

  geocoder::Sources sources;
  sources.table = options.output;
  sources.regions = options.output;
  geocoder::Settings settings;
  settings.numberAfterName = true;
  geocoder::Locator locator(sources, settings);
  ASSERT_NE(locator.addressPoints(), nullptr);
  ASSERT_NE(locator.regions(), nullptr);
  // The post office of Mauren (OSM: Weiherring 10, 9493 Mauren: a node and
  // its building).
  std::vector<DPOINT> office;
  const geocoder::AddressPoints& points = *locator.addressPoints();
  for (uint32_t row = 0; row < points.size(); ++row) {
    const geocoder::AddressRecord record = points.Record(row);
    if (record.street == "Weiherring" && record.number == "10") office.push_back(*points.PointOf(row));
  }
  ASSERT_FALSE(office.empty());
  geocoder::FindRequest request;
  request.text = "Weiherring 10";
  request.region = "Mauren";
  geocoder::FindResult result = locator.Find(request);
  ASSERT_TRUE(result.found);
  EXPECT_EQ(result.source, "address point");
  double nearest = 1e9;
  for (const DPOINT& p : office) {
    nearest = std::min(nearest, std::hypot(result.point->x - p.x, result.point->y - p.y));
  }
  EXPECT_LT(nearest, 1.0);
  // 10a is not a point there: the point of 10, marked close.
  request.text = "Weiherring 10a";
  result = locator.Find(request);
  EXPECT_TRUE(result.close);
  EXPECT_EQ(result.source, "address point");
}

std::string WriteStreets(const fixture::TempFolder& folder, const std::string& header) {
  return folder.Write("streets.csv",
                      header + "\n\"Main Street\",\"LINESTRING (10.0 47.0, 10.001 47.0)\"\n");
}

TEST(PrepareFiles, OpenAddressesCsv) {
  fixture::TempFolder folder;
  PrepareOptions options;
  options.sources.streets.path = WriteStreets(folder, "NAME,WKT");
  options.sources.addresses.push_back({folder.Write("addresses.csv",
                                                    "LON,LAT,NUMBER,STREET,CITY,POSTCODE\n"
                                                    "10.0002,46.99995,2,Main Street,Town,1000\n"
                                                    "10.0004,46.99995,4,Main Street,Town,1000\n"
                                                    "10.0002,47.00005,1,Main Street,Town,1000\n"
                                                    "10.0004,47.00005,3,Main Street,Town,1000\n"
                                                    "10.0003,47.00005,,Main Street,Town,1000\n"),
                                       ""});
  options.sources.crs = "EPSG:4326";
  options.output = folder.PathOf("out.gpkg");
  options.report = folder.PathOf("report.csv");
  const PrepareSummary summary = RunPrepare(options);
  EXPECT_EQ(summary.counts.matched, 4u);
  EXPECT_EQ(summary.counts.noNumber, 1u);
  // The report: a header and one line per point, the last without a number.
  std::ifstream report(options.report);
  std::vector<std::string> lines;
  for (std::string line; std::getline(report, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "SOURCE_ID,NUMBER,STREET,PLACE,STATUS,SEGMENT_FID,SIDE");
  EXPECT_NE(lines[1].find(",matched,1,R"), std::string::npos) << lines[1];
  EXPECT_NE(lines[5].find(",no house number,0,"), std::string::npos) << lines[5];

  geocoder::Sources sources;
  sources.table = options.output;
  geocoder::Locator locator(sources);
  ASSERT_TRUE(locator.hasAddressColumns());
  geocoder::FindRequest request;
  request.text = "3 Main Street";
  const geocoder::FindResult result = locator.Find(request);
  ASSERT_TRUE(result.found);
  EXPECT_EQ(result.source, "address point");
  EXPECT_NEAR(result.point->x, 10.0004, 1e-9);
  EXPECT_NEAR(result.point->y, 47.00005, 1e-9);
  const auto& row = result.row->fields;
  // South of an eastward street is its right: even; north odd.
  EXPECT_EQ(std::get<int64_t>(row[1].second) % 2, 0);  // RFROM
  EXPECT_EQ(std::get<int64_t>(row[3].second) % 2, 1);  // LFROM
}

TEST(PrepareFiles, BadSourcesAreRefusedWithAClearMessage) {
  fixture::TempFolder folder;
  const std::string streets = WriteStreets(folder, "NAME,WKT");
  const std::string unnamed =
      folder.Write("unnamed.csv", "LABEL,WKT\nA,\"LINESTRING (0 0, 1 0)\"\n");
  const std::string noNumbers =
      folder.Write("points.csv", "LON,LAT,HOUSE,STREET\n10.0002,46.99995,2,Main Street\n");
  struct Case {
    const char* what;
    std::string streets, addresses, output;
    const char* message;
  };
  const Case cases[] = {
      {"missing streets", folder.PathOf("none.gpkg"), "", folder.PathOf("a.gpkg"), "no such file"},
      {"no name field", unnamed, "", folder.PathOf("b.gpkg"), "no field NAME"},
      {"points without numbers", streets, noNumbers, folder.PathOf("c.gpkg"), "no field NUMBER"},
      {"output over a source", streets, "", streets, "names a source"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrepareOptions options;
    options.sources.streets.path = c.streets;
    if (!c.addresses.empty()) options.sources.addresses.push_back({c.addresses, ""});
    options.output = c.output;
    try {
      RunPrepare(options);
      ADD_FAILURE() << "accepted";
    } catch (const SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    std::ifstream kept(c.streets);
    if (c.output == c.streets) {
      EXPECT_TRUE(kept.good());
    }
  }
}

}  // namespace
}  // namespace prepare
