// The layers a source holds, for a session that picks up companion layers
// (the address points beside a street layer) by name.
#pragma once

#include <string>
#include <vector>

namespace gis {

// The names of the layers of `path`, with the driver's short name in
// `driver` when it is not null. Throws LoadError as LoadLayer does.
std::vector<std::string> LayerNames(const std::string& path, std::string* driver = nullptr);

// True when `path` is a GeoPackage with a layer named `layer`, as
// `geofind prepare` writes its streets, addresses, regions and places side
// by side. Throws LoadError as LoadLayer does.
bool GeoPackageHolds(const std::string& path, const char* layer);

}  // namespace gis
