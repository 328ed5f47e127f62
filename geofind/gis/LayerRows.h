// The features of one layer of any vector source GDAL reads (GeoPackage,
// Shapefile, GeoJSON, FlatGeobuf, Parquet, ...) as rows of text, one field
// a column: what geofind batch reads from a GIS file in place of a CSV.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gis {

class LayerRows {
 public:
  // Opens `path` and its layer `layer` (empty: the first). With
  // `withPoint`, two columns follow the fields: each feature's point as
  // WGS 84 longitude and latitude ("geofind_lon", "geofind_lat") when the
  // layer has a CRS, else in its own coordinates ("geofind_x",
  // "geofind_y"); empty for a feature without a point. Throws LoadError
  // naming the file (or the layers there are).
  LayerRows(const std::string& path, const std::string& layer, bool withPoint = false);
  ~LayerRows();
  LayerRows(const LayerRows&) = delete;
  LayerRows& operator=(const LayerRows&) = delete;

  // The attribute fields' names, in the layer's order, then the point's
  // two columns when asked for.
  const std::vector<std::string>& fieldNames() const { return names_; }
  // With withPoint: whether the point columns are longitude and latitude.
  bool pointIsLonLat() const { return lonlat_; }
  // The layer's feature count as the driver knows it; -1 when unknown.
  int64_t featureCount() const { return count_; }
  // The GDAL driver's short name ("GPKG", "ESRI Shapefile", ...).
  const std::string& driver() const { return driver_; }

  // The next feature's fields as text (a null or unset field empty); false
  // after the last.
  bool Next(std::vector<std::string>* fields);

 private:
  struct Gdal;
  std::unique_ptr<Gdal> gdal_;
  std::vector<std::string> names_;
  std::size_t attributes_ = 0;
  bool withPoint_ = false, lonlat_ = false;
  int64_t count_ = -1;
  std::string driver_;
};

// True when `path` is a vector source GDAL reads with a driver other than
// CSV (which geofind reads itself, streaming and with its own rules).
bool IsNonCsvVectorSource(const std::string& path);

}  // namespace gis
