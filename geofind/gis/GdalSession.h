// GDAL set-up shared by the loader and the source description. Internal to
// the GIS host.
#pragma once

#include <string>

#include <gdal.h>

namespace gis {

// Registers GDAL's drivers once per process.
void EnsureGdal();

// Silences GDAL's error printing for its life and hands out the last
// message GDAL raised meanwhile.
class QuietGdalErrors {
 public:
  QuietGdalErrors();
  ~QuietGdalErrors();
  QuietGdalErrors(const QuietGdalErrors&) = delete;
  QuietGdalErrors& operator=(const QuietGdalErrors&) = delete;
  std::string LastMessage() const;
};

// An open vector dataset, closed on destruction.
class OpenDataset {
 public:
  // Opens `path` read-only as a vector source (a CSV with its WKT column as
  // the geometry, not repeated as a field). Throws LoadError: kFileNotFound
  // when nothing exists at `path`, kInput when GDAL cannot read it.
  explicit OpenDataset(const std::string& path);
  ~OpenDataset();
  OpenDataset(const OpenDataset&) = delete;
  OpenDataset& operator=(const OpenDataset&) = delete;

  GDALDatasetH get() const { return dataset_; }
  // Short name of the driver ("GPKG", "ESRI Shapefile", "CSV" ...).
  std::string driverName() const;
  // The layer called `name` (ASCII case ignored), or the first when `name`
  // is empty. Throws LoadError kInput naming the layers there are.
  OGRLayerH Layer(const std::string& name) const;

 private:
  std::string path_;
  GDALDatasetH dataset_ = nullptr;
};

}  // namespace gis
