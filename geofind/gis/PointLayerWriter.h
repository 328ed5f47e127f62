// Writes point features with attribute fields into a new GIS file through
// GDAL (GeoPackage, GeoJSON, FlatGeobuf, (Geo)Parquet, ... whatever vector
// driver this GDAL can create). The file is written into a temporary folder
// beside the target and takes the target's name only on Commit, with every
// side file of a format of several files, so that an interrupted run never
// leaves a half-written file under the real name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "geofind/gis/LayerLoader.h"
#include "geofind/gis/PendingOutput.h"

namespace gis {

enum class FieldKind { kText, kInteger, kInteger64, kReal, kBoolean };

struct FieldSpec {
  std::string name;
  FieldKind kind = FieldKind::kText;
};

// One cell: empty (null), text, integer, real or boolean.
using FieldCell = std::variant<std::monostate, std::string, int64_t, double, bool>;

struct PointWriterOptions {
  std::string path;       // the target file
  std::string driver;     // GDAL short name ("GPKG", "GeoJSON", "FlatGeobuf", "Parquet")
  std::string layerName;  // empty: the file's stem
  // CRS of the points handed to Add (WKT, "EPSG:n", a PROJ string); empty:
  // none (Cartesian), written without a CRS.
  std::string pointCrs;
  // CRS to write the features in; empty: pointCrs. Needs pointCrs.
  std::string outputCrs;
  // GeoJSON as RFC 7946 has it (WGS 84, no "crs" member); outputCrs must
  // then be WGS 84.
  bool rfc7946 = false;
};

// The GDAL driver for a file's extension (".gpkg" GPKG, ".geojson" and
// ".json" GeoJSON, ".fgb" FlatGeobuf, ".parquet" and ".geoparquet"
// Parquet, ".shp" ESRI Shapefile), "CSV" for ".csv", empty when the extension says nothing.
std::string DriverForPath(const std::string& path);
// The driver a --format name means (gpkg, geojson, fgb or flatgeobuf,
// parquet or geoparquet, csv; or any GDAL short name, case ignored); empty
// when none.
std::string DriverForFormat(const std::string& format);
// True when this GDAL has a vector driver of that short name that creates files.
bool CanCreate(const std::string& driver);

class PointLayerWriter {
 public:
  // Throws LoadError (kInput) naming the file: an unknown driver, a bad
  // CRS, a file that cannot be created, a field GDAL refuses.
  PointLayerWriter(const PointWriterOptions& options, const std::vector<FieldSpec>& fields);
  // Removes the temporary file unless Commit ran.
  ~PointLayerWriter();
  PointLayerWriter(const PointLayerWriter&) = delete;
  PointLayerWriter& operator=(const PointLayerWriter&) = delete;

  // One feature: a cell per field, in the fields' order, and its point
  // (x easting or longitude) in pointCrs; no point: a feature without
  // geometry. Throws LoadError when GDAL cannot write it.
  void Add(const std::vector<FieldCell>& cells,
           const std::optional<std::pair<double, double>>& point);
  // Closes the file and renames it onto the target. Throws LoadError.
  void Commit();

  // False where the format leaves out a feature without geometry
  // (FlatGeobuf): such rows are not in the file.
  bool keepsFeaturesWithoutGeometry() const { return keepsEmpty_; }

  // The temporary file being written (in a folder of its own), for tests.
  const std::string& partialPath() const { return partial_; }

 private:
  struct Gdal;
  void Flush();

  std::unique_ptr<PendingOutput> pending_;  // before gdal_: the file closes first
  std::unique_ptr<Gdal> gdal_;
  std::string target_, partial_;
  std::size_t fieldCount_ = 0;
  std::size_t inTransaction_ = 0;
  bool committed_ = false;
  bool keepsEmpty_ = true;
};

}  // namespace gis
