/*
 * Builds each table on the first call to its function and keeps it in a static raw pointer that
 * nothing here deletes, so later runs reuse it; a failed load aborts with the loader's message.
 */
#include "fuzz/FuzzTables.h"

#include "fuzz/FuzzChecks.h"
#include "memhost/CsvWktReader.h"

#ifndef FIND_FUZZ_SAMPLE_DIR
#error "FIND_FUZZ_SAMPLE_DIR must name data/sample"
#endif

namespace fuzz {
namespace {

MemTable* Load(const char* file, std::vector<std::string> integers) {
  CsvLoadOptions options;
  options.integerColumns = std::move(integers);
  CsvLoadResult loaded = LoadCsvWkt(std::string(FIND_FUZZ_SAMPLE_DIR "/") + file, options);
  FUZZ_CHECK(loaded.table != nullptr, "%s", loaded.error.c_str());
  return loaded.table.release();
}

}  // namespace

MemTable* SampleStreets() {
  static MemTable* table = Load("streets.csv", {"RFROM", "RTO", "LFROM", "LTO"});
  return table;
}

MemTable* SampleDistricts() {
  static MemTable* table = Load("districts.csv", {});
  return table;
}

MemTable* SmallPlaces() {
  // Covers a duplicate name, an empty geometry and a polygon; the polygon is quoted because its
  // WKT holds commas, which would otherwise split the field.
  static MemTable* table = [] {
    CsvLoadResult loaded = LoadCsvWktText(
        "NAME,WKT\nTOWN HALL,POINT (10 10)\nTOWN HALL,POINT (20 10)\nMARKET,POINT (5 5)\n"
        "OLD MILL,POINT EMPTY\nST JOHN'S CHURCH,\"POLYGON ((0 0, 9 0, 9 9, 0 0))\"\n",
        "places", CsvLoadOptions());
    FUZZ_CHECK(loaded.table != nullptr, "%s", loaded.error.c_str());
    return loaded.table.release();
  }();
  return table;
}

}  // namespace fuzz
