// Loading CSV files with a WKT column into in-memory tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "memhost/CsvWktReader.h"
#include "tests/fixtures/FixtureTable.h"

using namespace fixture;

namespace {

// Metre units at origin (0, 0): table points equal the WKT coordinates.
CsvLoadOptions PlainOptions(std::vector<std::string> integers = {}) {
  // Automatic origin has to be off: it derives the origin from the first vertex of the data, so
  // table points could differ from the numbers written in the WKT. Columns not listed in
  // `integers` load as text, as NAME and NOTE do below.
  CsvLoadOptions options;
  options.frame = LinearFrame();
  options.autoOrigin = false;
  options.integerColumns = std::move(integers);
  return options;
}

// A null geometry or a section index past the end gives an empty list, so a wrong load shows up as
// a failed comparison and not as a crash in the middle of the test.
std::vector<LPOINT> Vertices(const VnGeometry* geometry, std::size_t section) {
  if (geometry == nullptr || section >= geometry->sections().size()) return {};
  return geometry->sections()[section];
}

// The comparison is exact and depends on order: a ring with the same corners but another starting
// vertex counts as different. The sizes are compared first so that the loop cannot index past the
// end of `b`.
bool Same(const std::vector<LPOINT>& a, const std::vector<LPOINT>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  }
  return true;
}

}  // namespace

TEST(CsvWktReader, LoadsGeometryFirstThenOtherColumnsInFileOrder) {
  // Declared before the result, so it is destroyed after it, when the loaded table no longer holds
  // any blocks.
  BlockCountGuard blocks;
  const std::string text =
      "NAME,RFROM,RTO,LFROM,LTO,NOTE,WKT\n"
      "Main St,1,99,2,100,plain,\"LINESTRING (0 0, 100 0)\"\n"
      "\"Oak, Ave\",,,1,9,\"said \"\"hi\"\"\",\"LINESTRING (0 0, 0 50, 30 50)\"\n";
  // "lfrom" is written in lower case on purpose: it must still match the header's LFROM and make
  // that column an integer column, while the table keeps the header's spelling.
  CsvLoadResult result =
      LoadCsvWktText(text, "streets.csv", PlainOptions({"RFROM", "RTO", "lfrom", "LTO"}));
  ASSERT_NE(result.table, nullptr) << result.error;
  MemTable& table = *result.table;
  // WKT is the last of the seven fields in the text but must become column 0; the others move up
  // by one, so NAME is column 1 and NOTE column 6. The expected names and types below are indexed
  // by that table column.
  ASSERT_EQ(table.GetColumnCount(), 7u);
  const char* names[] = {"WKT", "NAME", "RFROM", "RTO", "LFROM", "LTO", "NOTE"};
  const int types[] = {ALLTYPE_GEOMETRY, ALLTYPE_STRING, ALLTYPE_LONG,  ALLTYPE_LONG,
                       ALLTYPE_LONG,     ALLTYPE_LONG,   ALLTYPE_STRING};
  for (uint32_t c = 0; c < 7; ++c) {
    SCOPED_TRACE(c);
    ColumnInfo info{};
    ASSERT_TRUE(table.GetColumnInfo(c, &info));
    EXPECT_STREQ(info.name, names[c]);
    EXPECT_EQ(info.type, types[c]);
    ReleaseColumnInfo(&info);
  }
  ASSERT_EQ(table.RowCount(), 2u);
  EXPECT_STREQ(table.GetText(1, 1), "Oak, Ave");
  // Inside a quoted field a doubled quote stands for one quote, and the comma in "Oak, Ave" does
  // not split the field.
  EXPECT_STREQ(table.GetText(1, 6), "said \"hi\"");
  int64_t number = 0;
  ASSERT_TRUE(table.GetInteger(0, 5, &number));
  EXPECT_EQ(number, 100);
  EXPECT_TRUE(table.IsEmpty(1, 2));  // empty integer field: empty cell
  ASSERT_TRUE(table.GetInteger(1, 4, &number));
  EXPECT_EQ(number, 1);
  // The number of vertices decides the object type: the two points of row 0 make a line, the three
  // points of row 1 a polyline.
  EXPECT_EQ(table.GetGeometry(0, 0)->GetType(), eObjLine);
  EXPECT_EQ(table.GetGeometry(1, 0)->GetType(), eObjPolyline);
  EXPECT_TRUE(Same(Vertices(table.GetGeometry(1, 0), 0), {{0, 0}, {0, 50}, {30, 50}}));
}

TEST(CsvWktReader, ReadsEveryGeometryKind) {
  // Lines end in CR LF here, and neither character may become part of the last field. The cells
  // also cover a lower-case keyword with Z values, an EMPTY geometry and a field with no text.
  const std::string text =
      "ID,WKT\r\n"
      "point,POINT (3 4)\r\n"
      "multi,\"MULTILINESTRING ((0 0, 10 0), (20 0, 30 0, 30 10))\"\r\n"
      "poly,\"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 4 2, 4 4, 2 2))\"\r\n"
      "mpoly,\"MULTIPOLYGON (((0 0, 5 0, 5 5, 0 0)), ((10 10, 20 10, 20 20, 10 10)))\"\r\n"
      "z,\"linestring z (1 2 3, 4 5 6)\"\r\n"
      "empty,POINT EMPTY\r\n"
      "none,\r\n";
  CsvLoadResult result = LoadCsvWktText(text, "shapes.csv", PlainOptions());
  ASSERT_NE(result.table, nullptr) << result.error;
  MemTable& table = *result.table;
  ASSERT_EQ(table.RowCount(), 7u);
  EXPECT_EQ(table.GetGeometry(0, 0)->GetType(), eObjPoint);
  EXPECT_TRUE(Same(Vertices(table.GetGeometry(0, 0), 0), {{3, 4}}));

  const VnGeometry* multi = table.GetGeometry(1, 0);
  EXPECT_EQ(multi->GetType(), eObjPolyline);
  // Each part of a MULTILINESTRING becomes a section of one single object, so the record still
  // gives one row.
  ASSERT_EQ(multi->sections().size(), 2u);
  EXPECT_TRUE(Same(Vertices(multi, 1), {{20, 0}, {30, 0}, {30, 10}}));

  const VnGeometry* poly = table.GetGeometry(2, 0);
  EXPECT_EQ(poly->GetType(), eObjRegion);
  ASSERT_EQ(poly->polygons().size(), 1u);
  // WKT repeats the first vertex to close a ring, but the table stores it once: five written
  // points give four stored ones here, and the hole's four give three.
  EXPECT_TRUE(Same(poly->polygons()[0].outer, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  ASSERT_EQ(poly->polygons()[0].holes.size(), 1u);
  EXPECT_TRUE(Same(poly->polygons()[0].holes[0], {{2, 2}, {4, 2}, {4, 4}}));

  EXPECT_EQ(table.GetGeometry(3, 0)->polygons().size(), 2u);
  EXPECT_EQ(table.GetGeometry(4, 0)->GetType(), eObjLine);
  // Z is read and dropped: (1 2 3, 4 5 6) becomes (1,2) and (4,5).
  EXPECT_TRUE(Same(Vertices(table.GetGeometry(4, 0), 0), {{1, 2}, {4, 5}}));
  EXPECT_EQ(table.GetGeometry(5, 0)->GetType(), eObjNone);  // an empty object
  EXPECT_TRUE(table.IsEmpty(6, 0));                         // no object at all
}

TEST(CsvWktReader, TurnsMetresIntoTableUnitsAroundAnAutomaticOrigin) {
  const std::string text =
      "NAME,WKT\n"
      "a,\"LINESTRING (2756415.91 1214816.82, 2756455.49 1214837.71)\"\n";
  CsvLoadOptions options;  // millimetres, origin from the first vertex
  options.crsCode = 2056;
  CsvLoadResult result = LoadCsvWktText(text, "lv95.csv", options);
  ASSERT_NE(result.table, nullptr) << result.error;
  MemTable& table = *result.table;
  // The origin is the first vertex rounded down to whole thousands of metres: 2756415.91 gives
  // 2756000 and 1214816.82 gives 1214000.
  EXPECT_EQ(table.converter().frame().origin.x, 2756000.0);
  EXPECT_EQ(table.converter().frame().origin.y, 1214000.0);
  EXPECT_EQ(table.coordSys().crsCode, 2056u);
  // Points are stored as millimetres from that origin. For the first x, 2756415.91 - 2756000 =
  // 415.91 m, which is 415910; for the last y, 1214837.71 - 1214000 = 837.71 m, which is 837710.
  EXPECT_TRUE(Same(Vertices(table.GetGeometry(0, 0), 0), {{415910, 816820}, {455490, 837710}}));
}

struct BadInput {
  const char* what;
  const char* text;
  const char* message;  // expected part of the error
};

TEST(CsvWktReader, BadInputFailsNamingFileLineAndColumn) {
  const BadInput cases[] = {
      {"not an integer", "NAME,RFROM,WKT\na,1,POINT (1 1)\nb,12A,POINT (1 1)\n",
       "in.csv:3: column RFROM: '12A' is not a 32-bit integer"},
      {"beyond int32", "NAME,RFROM,WKT\na,2147483648,POINT (1 1)\n",
       "in.csv:2: column RFROM: '2147483648' is not a 32-bit integer"},
      {"field count", "NAME,RFROM,WKT\na,1\n", "in.csv:2: expected 3 fields, found 2"},
      {"unsupported WKT", "NAME,RFROM,WKT\na,1,MULTIPOINT (1 1)\n",
       "in.csv:2: column WKT: unsupported geometry type MULTIPOINT"},
      {"broken WKT", "NAME,RFROM,WKT\na,1,\"LINESTRING (1 1, 2)\"\n",
       "in.csv:2: column WKT: expected a finite number at offset 18"},
      {"one-vertex line", "NAME,RFROM,WKT\na,1,LINESTRING (1 1)\n",
       "in.csv:2: column WKT: a line string needs at least 2 vertices"},
      {"two-vertex ring", "NAME,RFROM,WKT\na,1,\"POLYGON ((0 0, 1 1, 0 0))\"\n",
       "in.csv:2: column WKT: a polygon ring needs at least 3 distinct vertices"},
      {"trailing text", "NAME,RFROM,WKT\na,1,POINT (1 1) x\n",
       "in.csv:2: column WKT: expected the end of the geometry at offset 12"},
      {"unclosed quote", "NAME,RFROM,WKT\n\"a,1,POINT (1 1)\n",
       "in.csv:2: quoted field not closed"},
      {"text after quote", "NAME,RFROM,WKT\n\"a\"b,1,POINT (1 1)\n",
       "in.csv:2: unexpected character after a closing quote in field 1"},
      {"no geometry column", "NAME,RFROM\na,1\n",
       "in.csv:1: no geometry column 'WKT' in the header"},
      {"integer column missing", "NAME,WKT\na,POINT (1 1)\n",
       "in.csv:1: integer column 'RFROM' is not in the header"},
      {"nameless column", "NAME,,WKT\n", "in.csv:1: header field 2 has no name"},
      {"empty file", "", "in.csv: no header line"},
      {"out of range", "NAME,RFROM,WKT\na,1,POINT (3000000 0)\n",
       "in.csv:2: column WKT: coordinate (3000000 0) lies outside the table's range"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    // RFROM is demanded in every case, so a text whose header lacks it fails for that reason
    // unless another header error is reported first, as with the missing WKT column.
    CsvLoadOptions options = PlainOptions({"RFROM"});
    // With steps of 0.001 m, x = 3000000 would need the value 3000000000, above the int32 limit of
    // 2147483647. The small coordinates of the other cases still fit.
    options.frame.resolution = 0.001;  // +-2147 km around the origin
    CsvLoadResult result = LoadCsvWktText(c.text, "in.csv", options);
    EXPECT_EQ(result.table, nullptr);
    EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
  }
}

TEST(CsvWktReader, CanSkipBadRecordsAndReportEach) {
  // The lines are: header 1, a 2, b 3, blank 4, c 5 and 6, d 7, e 8. The blank line is neither a
  // row nor a problem, but it counts as a line, and so does the line break inside c's quoted
  // field.
  const std::string text =
      "NAME,N,WKT\n"
      "a,1,POINT (1 1)\n"
      "b,x,POINT (2 2)\n"
      "\n"
      "c,3,\"POINT (3\n"
      "3)\"\n"
      "d,4,POINT (4 4\n"
      "e,5,POINT (5 5)\n";
  CsvLoadOptions options = PlainOptions({"N"});
  options.skipBadRecords = true;
  CsvLoadResult result = LoadCsvWktText(text, "mixed.csv", options);
  ASSERT_NE(result.table, nullptr) << result.error;
  // Skipped records leave no gap: a, c and e become rows 0, 1 and 2.
  ASSERT_EQ(result.table->RowCount(), 3u);
  EXPECT_STREQ(result.table->GetText(1, 1), "c");  // a quoted field across lines
  EXPECT_STREQ(result.table->GetText(2, 1), "e");
  ASSERT_EQ(result.problems.size(), 2u);
  // rfind with start position 0 can match only at the beginning, so this checks a prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(result.problems[0].rfind("mixed.csv:3: column N:", 0), 0u) << result.problems[0];
  EXPECT_EQ(result.problems[1].rfind("mixed.csv:7: column WKT:", 0), 0u) << result.problems[1];
}

TEST(CsvWktReader, ReadsFilesAndReportsMissingOnes) {
  std::string path = ::testing::TempDir() + "memhost_reader_test.csv";
  {
    // The inner block closes the file, and so flushes it, before the reader opens it. Binary mode
    // keeps the bytes as written. A hex escape takes in every hex digit that follows, so the
    // header text after \xBF must not start with a digit or a letter from A to F.
    std::ofstream file(path, std::ios::binary);
    file << "\xEF\xBB\xBFNAME,WKT\nTown Hall,POINT (5 6)\n";
  }
  CsvLoadResult result = LoadCsvWkt(path, PlainOptions());
  // Removed before the first ASSERT, which would leave the test early and the file behind.
  std::remove(path.c_str());
  ASSERT_NE(result.table, nullptr) << result.error;
  EXPECT_STREQ(result.table->GetText(0, 1), "Town Hall");
  ColumnInfo info{};
  ASSERT_TRUE(result.table->GetColumnInfo(1, &info));
  EXPECT_STREQ(info.name, "NAME");  // the byte order mark is not part of it
  ReleaseColumnInfo(&info);

  CsvLoadResult missing = LoadCsvWkt(path + ".none", PlainOptions());
  EXPECT_EQ(missing.table, nullptr);
  EXPECT_EQ(missing.error.rfind(path + ".none: cannot open", 0), 0u) << missing.error;
}
