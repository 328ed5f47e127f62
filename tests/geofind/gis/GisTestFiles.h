// Small GIS files written by the tests themselves, in a temporary folder
// removed at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/fixtures/TestFiles.h"

namespace gis_test {

// A fresh folder under the system's temporary folder, removed with
// everything in it on destruction (the tests' one folder helper).
class TempDir {
 public:
  TempDir() : folder_("gis-test-") {}
  std::string Path(const std::string& name) const { return folder_.PathOf(name); }

 private:
  fixture::TempFolder folder_;
};

// Writes `text` into a new file at `path`; a test failure when it cannot.
void WriteText(const std::string& path, const std::string& text);

// One attribute field of a written layer: OGR type name "String",
// "Integer", "Integer64" or "Real".
struct FieldSpec {
  std::string name;
  std::string type;
};

// One feature: WKT of its geometry (empty: none) and its values as text
// (empty: null), in field order.
struct FeatureSpec {
  std::string wkt;
  std::vector<std::string> values;
};

// Writes a layer with GDAL's driver `driver` ("GPKG", "ESRI Shapefile",
// "GeoJSON" ...). `crs` is any definition GDAL accepts, empty for none.
// A test failure when GDAL refuses.
void WriteLayer(const std::string& driver, const std::string& path, const std::string& layer,
                const std::string& crs, const std::vector<FieldSpec>& fields,
                const std::vector<FeatureSpec>& features);

}  // namespace gis_test
