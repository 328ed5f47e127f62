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
  // Opens `path` and its layer `layer` (empty: the first). Throws LoadError
  // naming the file (or the layers there are).
  LayerRows(const std::string& path, const std::string& layer);
  ~LayerRows();
  LayerRows(const LayerRows&) = delete;
  LayerRows& operator=(const LayerRows&) = delete;

  // The attribute fields' names, in the layer's order.
  const std::vector<std::string>& fieldNames() const { return names_; }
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
  int64_t count_ = -1;
  std::string driver_;
};

// True when `path` is a vector source GDAL reads with a driver other than
// CSV (which geofind reads itself, streaming and with its own rules).
bool IsNonCsvVectorSource(const std::string& path);

}  // namespace gis
