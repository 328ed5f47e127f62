// Loads a CSV file with one WKT geometry column into an in-memory table.
//
// The first record names the columns. Fields are separated by commas; a
// field may be quoted with '"' (a doubled quote inside stands for one, and
// a quoted field may span lines). CR LF, LF and a lone CR end a record; a
// UTF-8 byte order mark at the start is skipped; blank lines are skipped.
//
// The table gets column 0 the geometry (type 13), then every other column in
// file order: integers (type 4, int32) for the names the caller lists, text
// (type 1) for the rest. An empty field is an empty cell.
//
// WKT: POINT, LINESTRING, MULTILINESTRING, POLYGON, MULTIPOLYGON, keywords in
// any case, "Z", "M" or "ZM" allowed (extra ordinates dropped), "EMPTY"
// gives an empty geometry. A LINESTRING of two vertices becomes a line, of
// more a polyline; a MULTILINESTRING a polyline with one section per part;
// polygon rings drop their closing vertex. Real coordinates are metres,
// turned into table points by the table's frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "memhost/CartesianConverter.h"
#include "memhost/MemTable.h"

struct CsvLoadOptions {
  // Name of the WKT column (ASCII case ignored).
  std::string geometryColumn = "WKT";
  // Names of the columns to load as integers (ASCII case ignored); each
  // must be in the header.
  std::vector<std::string> integerColumns;
  // Metres per table unit and origin of the table; with `autoOrigin` the
  // origin is replaced by the first vertex of the file rounded down to a
  // multiple of `autoOriginStep` metres, so that data far from (0, 0)
  // (national grids, UTM) still fits the 32-bit table range.
  CartesianFrame frame;
  bool autoOrigin = true;
  double autoOriginStep = 1000.0;
  // Coordinate system recorded in the table (crsCode 0: unknown).
  uint32_t crsCode = 0;
  std::string crsDefinition;
  // When true a bad record is reported in `problems` and skipped; when false
  // the first bad record fails the load.
  bool skipBadRecords = false;
};

struct CsvLoadResult {
  std::unique_ptr<MemTable> table;  // null when the load failed
  // The error that failed the load ("streets.csv:12: column WKT: ..."), or
  // empty.
  std::string error;
  // Records skipped with skipBadRecords, one message each, same form.
  std::vector<std::string> problems;
};

// Loads the file at `path`. Never throws; a failure gives a null table and
// the error (the file, the line of the record's start and the column).
CsvLoadResult LoadCsvWkt(const std::string& path, const CsvLoadOptions& options);

// The same for CSV text in memory; `sourceName` stands for the file in
// messages.
CsvLoadResult LoadCsvWktText(const std::string& text, const std::string& sourceName,
                             const CsvLoadOptions& options);
