#include "geofind/gis/LayerRows.h"

#include <gdal.h>
#include <ogr_api.h>

#include "geofind/gis/GdalSession.h"
#include "geofind/gis/LayerLoader.h"

namespace gis {

struct LayerRows::Gdal {
  explicit Gdal(const std::string& path) : dataset(path) {}
  OpenDataset dataset;
  OGRLayerH layer = nullptr;
};

LayerRows::LayerRows(const std::string& path, const std::string& layer)
    : gdal_(std::make_unique<Gdal>(path)) {
  gdal_->layer = gdal_->dataset.Layer(layer);
  driver_ = gdal_->dataset.driverName();
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(gdal_->layer);
  for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i) {
    names_.emplace_back(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i)));
  }
  count_ = OGR_L_GetFeatureCount(gdal_->layer, FALSE);
  OGR_L_ResetReading(gdal_->layer);
}

LayerRows::~LayerRows() = default;

bool LayerRows::Next(std::vector<std::string>* fields) {
  OGRFeatureH feature = OGR_L_GetNextFeature(gdal_->layer);
  if (feature == nullptr) return false;
  fields->resize(names_.size());
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const int index = static_cast<int>(i);
    (*fields)[i] = OGR_F_IsFieldSetAndNotNull(feature, index)
                       ? OGR_F_GetFieldAsString(feature, index)
                       : "";
  }
  OGR_F_Destroy(feature);
  return true;
}

bool IsNonCsvVectorSource(const std::string& path) {
  EnsureGdal();
  QuietGdalErrors quiet;
  GDALDriverH driver =
      GDALIdentifyDriverEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr);
  if (driver == nullptr) return false;
  const std::string name = GDALGetDriverShortName(driver);
  return name != "CSV";
}

}  // namespace gis
