#include "geofind/gis/LayerNames.h"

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

}  // namespace gis
