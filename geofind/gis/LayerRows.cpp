/*
 * Opens one vector layer through GDAL and hands its features out one by one as rows of text. The
 * constructor fixes the column list, attribute fields first and the two point columns last, and
 * sets up a transformation to WGS 84 when the layer has a CRS. Next then fills a row in that same
 * layout from the layer's read cursor. Both work on the Gdal struct, which keeps the dataset open
 * as long as the rows are read.
 */
#include "geofind/gis/LayerRows.h"

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <cstdio>
#include <stdexcept>

#include "geofind/gis/CrsResolver.h"
#include "geofind/gis/GdalSession.h"
#include "geofind/gis/LayerLoader.h"

namespace gis {

struct LayerRows::Gdal {
  explicit Gdal(const std::string& path) : dataset(path) {}
  // The body runs before the members are destroyed, so both handles are released while the dataset
  // is still open.
  ~Gdal() {
    if (transform != nullptr) OCTDestroyCoordinateTransformation(transform);
    if (wgs84 != nullptr) OSRDestroySpatialReference(wgs84);
  }
  OpenDataset dataset;
  OGRLayerH layer = nullptr;
  OGRSpatialReferenceH wgs84 = nullptr;
  OGRCoordinateTransformationH transform = nullptr;
};

namespace {

// Keeps twelve significant digits: 13.3777041234567 becomes "13.3777041235".
std::string Coordinate(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", value);
  return text;
}

}  // namespace

LayerRows::LayerRows(const std::string& path, const std::string& layer, bool withPoint)
    : gdal_(std::make_unique<Gdal>(path)), withPoint_(withPoint) {
  gdal_->layer = gdal_->dataset.Layer(layer);
  driver_ = gdal_->dataset.driverName();
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(gdal_->layer);
  for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i) {
    names_.emplace_back(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i)));
  }
  // Taken before the point columns are appended, so it is also the index of the first of them.
  attributes_ = names_.size();
  if (withPoint_) {
    OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(gdal_->layer);
    bool hasCrs = false;
    try {
      // As the loader reads it: a GeoPackage's "undefined" systems are none.
      hasCrs = CrsFromSrs(srs).HasCrs();
    } catch (const std::runtime_error& error) {
      throw LoadError(LoadError::Kind::kInput, path + ": " + error.what());
    }
    if (hasCrs) {
      gdal_->wgs84 = OSRNewSpatialReference(nullptr);
      OSRImportFromEPSG(gdal_->wgs84, 4326);
      OSRSetAxisMappingStrategy(gdal_->wgs84, OAMS_TRADITIONAL_GIS_ORDER);
      // A copy, because the layer owns srs and setting the axis order would change the layer's own
      // reference. Both sides need x first; in EPSG's axis order WGS 84 would give latitude first
      // and the two columns would swap.
      OGRSpatialReferenceH source = OSRClone(srs);
      OSRSetAxisMappingStrategy(source, OAMS_TRADITIONAL_GIS_ORDER);
      gdal_->transform = OCTNewCoordinateTransformation(source, gdal_->wgs84);
      OSRDestroySpatialReference(source);
      if (gdal_->transform == nullptr) {
        throw LoadError(LoadError::Kind::kInput,
                        path + ": its points cannot be transformed to WGS 84 longitude, latitude");
      }
      lonlat_ = true;
    }
    names_.emplace_back(lonlat_ ? "geofind_lon" : "geofind_x");
    names_.emplace_back(lonlat_ ? "geofind_lat" : "geofind_y");
  }
  // FALSE does not force a scan of the layer, so a driver that cannot tell the count cheaply
  // answers -1.
  count_ = OGR_L_GetFeatureCount(gdal_->layer, FALSE);
  OGR_L_ResetReading(gdal_->layer);
}

LayerRows::~LayerRows() = default;

bool LayerRows::Next(std::vector<std::string>* fields) {
  OGRFeatureH feature = OGR_L_GetNextFeature(gdal_->layer);
  if (feature == nullptr) return false;
  // The caller's vector may still hold the previous row, so the point cells are cleared first and
  // stay empty if no point follows.
  fields->resize(names_.size());
  if (withPoint_) {
    (*fields)[attributes_].clear();
    (*fields)[attributes_ + 1].clear();
    OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
    // Flattening the type lets a point with a height count too. A multipoint, a line or a failed
    // transformation leaves both cells empty, and the row is still returned.
    if (geometry != nullptr && wkbFlatten(OGR_G_GetGeometryType(geometry)) == wkbPoint &&
        !OGR_G_IsEmpty(geometry)) {
      double x = OGR_G_GetX(geometry, 0), y = OGR_G_GetY(geometry, 0);
      if (gdal_->transform == nullptr || OCTTransform(gdal_->transform, 1, &x, &y, nullptr)) {
        (*fields)[attributes_] = Coordinate(x);
        (*fields)[attributes_ + 1] = Coordinate(y);
      }
    }
  }
  for (std::size_t i = 0; i < attributes_; ++i) {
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
  // A path no vector driver recognises answers false just as a CSV does, so false alone does not
  // mean the path is a CSV.
  if (driver == nullptr) return false;
  const std::string name = GDALGetDriverShortName(driver);
  return name != "CSV";
}

}  // namespace gis
