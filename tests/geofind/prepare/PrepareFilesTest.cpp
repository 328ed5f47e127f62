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

// Runs RunPrepare on real files in a temporary folder and checks what comes out: the counts in its
// summary, the report, or the SourceError it throws. Two of the tests go on to open the written
// GeoPackage with geocoder::Locator, so an address has to survive the whole way from source file
// to search answer. The other two are tables of cases, one for sources that stop the run and one
// for single rows that are dropped while the run succeeds. Output files are named inside the
// temporary folder, except where a case aims the output at its own source.
const std::string kExtract = std::string(PREPARE_TEST_DATA_DIR) +
                             "/osm-liechtenstein-2024/source/liechtenstein-2024-03-04.osm.pbf";

// The expected position is not written down here: it is read from the prepared address points, and
// the search must then land on one of them.
TEST(PrepareFiles, LiechtensteinExtractAnswersAKnownAddress) {
  fixture::TempFolder folder;
  ASSERT_TRUE(folder.ok());
  PrepareOptions options;
  options.sources.streets.path = kExtract;
  // EPSG:2056 is the Swiss grid in metres, so the distance checked at the end is in metres. In the
  // EPSG:4326 of the CSV tests a difference of 1.0 would be a degree.
  options.sources.crs = "EPSG:2056";
  options.output = folder.PathOf("li.gpkg");
  options.report = folder.PathOf("li.csv");
  const PrepareSummary summary = RunPrepare(options);
  // The extract's README: about 12,500 address points, 11 municipalities.
  EXPECT_GT(summary.counts.points, 12000u);
  // Multiplied before dividing: 95 / 100 alone is 0 in integers and would let any match count
  // above zero pass. With 12,500 points, more than 11,875 must match.
  EXPECT_GT(summary.counts.matched, summary.counts.points * 95 / 100);
  EXPECT_GT(summary.counts.segments, 3000u);
  EXPECT_EQ(summary.regions, 11u);

  geocoder::Sources sources;
  // The one prepared file serves both as street table and as region layer.
  sources.table = options.output;
  sources.regions = options.output;
  geocoder::Settings settings;
  // The requests below put the number last, "Weiherring 10"; the CSV test asks "3 Main Street"
  // with the default settings.
  settings.numberAfterName = true;
  geocoder::Locator locator(sources, settings);
  ASSERT_NE(locator.addressPoints(), nullptr);
  ASSERT_NE(locator.regions(), nullptr);
  // The post office of Mauren (OSM: Weiherring 10, 9493 Mauren: a node and
  // its building).
  std::vector<DPOINT> office;
  const geocoder::AddressPoints& points = *locator.addressPoints();
  // Every row with this address is kept, as the node and the building may each have given one and
  // the search may answer with either.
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
  EXPECT_EQ(result.source, geocoder::PointSource::kAddressPoint);
  // Starts above any distance on this grid; being within a metre of one of the rows is enough.
  double nearest = 1e9;
  for (const DPOINT& p : office) {
    nearest = std::min(nearest, std::hypot(result.point->x - p.x, result.point->y - p.y));
  }
  EXPECT_LT(nearest, 1.0);
  // 10a is not a point there: the point of 10, marked close.
  request.text = "Weiherring 10a";
  // Only the text has changed: the request still carries the region Mauren.
  result = locator.Find(request);
  EXPECT_TRUE(result.close);
  EXPECT_EQ(result.source, geocoder::PointSource::kAddressPoint);
}

// One eastward street along latitude 47, 0.001 degrees long (about 76 m), so points below 47 lie
// on its right and points above on its left. The geometry is quoted because it holds a comma
// itself.
std::string WriteStreets(const fixture::TempFolder& folder, const std::string& header) {
  return folder.Write("streets.csv",
                      header + "\n\"Main Street\",\"LINESTRING (10.0 47.0, 10.001 47.0)\"\n");
}

TEST(PrepareFiles, OpenAddressesCsv) {
  fixture::TempFolder folder;
  PrepareOptions options;
  options.sources.streets.path = WriteStreets(folder, "NAME,WKT");
  // 2 and 4 lie 0.00005 degrees (about 5.6 m) south of the street, 1 and 3 as far north. The fifth
  // row has an empty NUMBER.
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
  // Fatal, because lines[0], lines[1] and lines[5] are read next.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "SOURCE_ID,NUMBER,STREET,PLACE,STATUS,SEGMENT_FID,SIDE");
  // Number 2, south of the street: segment 1, right side. Segment ids count from 1, and the 0 in
  // the last line means no segment.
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
  EXPECT_EQ(result.source, geocoder::PointSource::kAddressPoint);
  // These are the coordinates of number 3 in the CSV. A place worked out along the street line
  // would have y 47.0 and miss by 0.00005.
  EXPECT_NEAR(result.point->x, 10.0004, 1e-9);
  EXPECT_NEAR(result.point->y, 47.00005, 1e-9);
  // Fields are read by position, so the checks rest on the column order; std::get also demands
  // that the column holds an int64_t.
  const auto& row = result.row->fields;
  // South of an eastward street is its right: even; north odd.
  EXPECT_EQ(std::get<int64_t>(row[1].second) % 2, 0);  // RFROM
  EXPECT_EQ(std::get<int64_t>(row[3].second) % 2, 1);  // LFROM
}

// The cases share one folder, so each has its own output name: a file left by one case cannot be
// taken for the output of another.
TEST(PrepareFiles, BadSourcesAreRefusedWithAClearMessage) {
  fixture::TempFolder folder;
  const std::string streets = WriteStreets(folder, "NAME,WKT");
  const std::string unnamed =
      folder.Write("unnamed.csv", "LABEL,WKT\nA,\"LINESTRING (0 0, 1 0)\"\n");
  const std::string noNumbers =
      folder.Write("points.csv", "LON,LAT,HOUSE,STREET\n10.0002,46.99995,2,Main Street\n");
  const std::string points =
      folder.Write("good.csv", "LON,LAT,NUMBER,STREET\n10.0002,46.99995,2,Main Street\n");
  // The rest of the file would be one field: 2 points of 3, no word said.
  const std::string openQuote =
      folder.Write("quote.csv",
                   "LON,LAT,NUMBER,STREET\n10.0002,46.99995,2,Main Street\n"
                   "10.0004,46.99995,\"4,Main Street\n10.0002,47.00005,1,Main Street\n");
  const std::string openQuoteStreets =
      folder.Write("quote_streets.csv", "NAME,WKT\n\"Main Street,\"LINESTRING (0 0, 1 0)\"\n");
  struct Case {
    const char* what;
    std::string streets;
    std::vector<std::string> addresses;
    std::string output;
    // A part of the expected message, not the whole text.
    std::string message;
  };
  const Case cases[] = {
      {"missing streets", folder.PathOf("none.gpkg"), {}, folder.PathOf("a.gpkg"), "no such file"},
      {"no name field", unnamed, {}, folder.PathOf("b.gpkg"), "no field NAME"},
      {"points without numbers", streets, {noNumbers}, folder.PathOf("c.gpkg"), "no field NUMBER"},
      {"output over a source", streets, {}, streets, "names a source"},
      {"address quote never closed", streets, {openQuote}, folder.PathOf("d.gpkg"),
       "quote.csv: line 3: a quoted field is never closed"},
      {"street quote never closed", openQuoteStreets, {}, folder.PathOf("e.gpkg"),
       "quote_streets.csv: line 2: a quoted field is never closed"},
      {"addresses given twice", streets, {points, points}, folder.PathOf("f.gpkg"),
       "--addresses " + points + " is given twice"},
      {"addresses given twice by another path", streets,
       {points, folder.PathOf(".") + "/good.csv"}, folder.PathOf("g.gpkg"), "is given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrepareOptions options;
    options.sources.streets.path = c.streets;
    for (const std::string& path : c.addresses) options.sources.addresses.push_back({path, ""});
    options.output = c.output;
    try {
      RunPrepare(options);
      // Not fatal: the file checks below and the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    std::ifstream kept(c.streets);
    // Where the output is the source itself, the file must still be there; in the other cases the
    // refusal must come before any output exists.
    if (c.output == c.streets) {
      EXPECT_TRUE(kept.good());
    } else {
      EXPECT_FALSE(std::ifstream(c.output).good()) << "an output was written";
    }
  }
}

// Address rows that cannot stand for an address are left out, counted in
// the summary, and never reach the table: one without a street and a place
// would become a street of no name that reverse answers; a point beyond the
// longitudes and latitudes there are, a point nowhere.
TEST(PrepareFiles, UnusableAddressRowsAreLeftOutAndCounted) {
  // Stands first in every case, so a count of 1 means the added rows were dropped and 2 means the
  // added row was kept.
  const std::string good = "10.0002,46.99995,2,Main Street,Town\n";
  struct Case {
    const char* what;
    std::string rows;
    uint64_t points;
    std::string note;
  };
  // The first case needs two nameless rows: a lone one would have no partner to be linked with,
  // and placeLinks and segments would not show that it had slipped through. The limits themselves
  // are inside: 180 is kept, 181 and -180.5 are not.
  const Case cases[] = {
      {"no street and no place", "10.0004,46.99995,4,,\n10.0006,46.99995,6,,\n", 1,
       "2 without a street or place left out"},
      {"longitude 181", "181,46.99995,4,Main Street,Town\n", 1,
       "1 outside longitude -180..180, latitude -90..90 left out"},
      {"longitude below -180", "-180.5,46.99995,4,Main Street,Town\n", 1,
       "1 outside longitude"},
      {"latitude beyond 90", "10.0004,90.001,4,Main Street,Town\n", 1, "1 outside longitude"},
      {"latitude beyond -90", "10.0004,-91,4,Main Street,Town\n", 1, "1 outside longitude"},
      {"a place without a street is kept", "10.0004,46.99995,4,,Town\n", 2, ""},
      {"longitude 180 is kept", "180,46.99995,4,Main Street,Town\n", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder each time, as every case writes the same file names.
    fixture::TempFolder folder;
    PrepareOptions options;
    options.sources.streets.path = WriteStreets(folder, "NAME,WKT");
    options.sources.addresses.push_back(
        {folder.Write("points.csv", "LON,LAT,NUMBER,STREET,CITY\n" + good + c.rows), ""});
    options.sources.crs = "EPSG:4326";
    options.output = folder.PathOf("out.gpkg");
    const PrepareSummary summary = RunPrepare(options);
    EXPECT_EQ(summary.counts.points, c.points);
    EXPECT_EQ(summary.counts.placeLinks, 0u);
    EXPECT_EQ(summary.counts.segments, 1u);  // Main Street alone
    const std::vector<std::string> lines = summary.Lines();
    // One line must hold both the count and the note. The ": " before the number keeps 1 from
    // matching 11, and an empty note demands that the line does not speak of rows left out.
    const bool noted = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("points.csv (layer points): " + std::to_string(c.points) +
                       " address points") != std::string::npos &&
             (c.note.empty() ? line.find("left out") == std::string::npos
                             : line.find(c.note) != std::string::npos);
    });
    EXPECT_TRUE(noted) << ::testing::PrintToString(lines);
  }
}

}  // namespace
}  // namespace prepare
