/*
 * Opens a source just to list its layer names in the driver's order. The GeoPackage test runs on
 * that list, so a source of another driver answers false even when it holds a layer so named.
 */
#include "geofind/gis/LayerNames.h"

#include <algorithm>

#include <ogr_api.h>

#include "geofind/gis/GdalSession.h"

namespace gis {

std::vector<std::string> LayerNames(const std::string& path, std::string* driver) {
  OpenDataset dataset(path);
  if (driver != nullptr) *driver = dataset.driverName();
  std::vector<std::string> names;
  const int count = GDALDatasetGetLayerCount(dataset.get());
  for (int i = 0; i < count; ++i) {
    names.emplace_back(OGR_L_GetName(GDALDatasetGetLayer(dataset.get(), i)));
  }
  return names;
}

bool GeoPackageHolds(const std::string& path, const char* layer) {
  std::string driver;
  const std::vector<std::string> names = LayerNames(path, &driver);
  return driver == "GPKG" && std::find(names.begin(), names.end(), layer) != names.end();
}

}  // namespace gis
