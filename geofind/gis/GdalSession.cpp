/*
 * Opens vector sources through GDAL and turns its failures into LoadErrors. OpenDataset registers
 * the drivers, checks the path on disk, silences GDAL with a QuietGdalErrors and opens the
 * dataset, whose handle it owns until destruction. Layer then finds a layer by name in it.
 */
#include "geofind/gis/GdalSession.h"

#include <sys/stat.h>

#include <mutex>

#include <cpl_error.h>
#include <cpl_string.h>
#include <ogr_api.h>

#include "geofind/gis/LayerLoader.h"
#include "geofind/gis/ShapefileParts.h"

namespace gis {

// Threads that come in during the first call wait until the drivers are registered.
void EnsureGdal() {
  static std::once_flag once;
  std::call_once(once, [] { GDALAllRegister(); });
}

QuietGdalErrors::QuietGdalErrors() {
  // GDAL stacks its handlers per thread, so an object has to end on the thread that made it, in
  // reverse order of creation. The reset keeps LastMessage from giving an error raised earlier.
  CPLPushErrorHandler(CPLQuietErrorHandler);
  CPLErrorReset();
}

QuietGdalErrors::~QuietGdalErrors() { CPLPopErrorHandler(); }

std::string QuietGdalErrors::LastMessage() const {
  const char* message = CPLGetLastErrorMsg();
  return message != nullptr ? message : "";
}

namespace {

// GDAL's virtual file systems (/vsizip/, /vsicurl/ ...) have no local file
// to look for first.
bool IsVirtualPath(const std::string& path) { return path.compare(0, 5, "/vsi") == 0; }

}  // namespace

OpenDataset::OpenDataset(const std::string& path) : path_(path) {
  EnsureGdal();
  struct stat status;
  // stat is skipped for virtual paths, so status is filled only for local ones; the next test
  // relies on the same condition before it reads st_mode.
  if (!IsVirtualPath(path) && stat(path.c_str(), &status) != 0) {
    throw LoadError(LoadError::Kind::kFileNotFound, path + ": no such file");
  }
  // A FIFO or a device would be read for ever (or block until a writer
  // comes); a source is a file or a folder of them.
  if (!IsVirtualPath(path) && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    throw LoadError(LoadError::Kind::kInput,
                    path + ": not a file or folder (a FIFO or a device), so no vector source");
  }
  // Asked before GDAL opens the path, so that the error can name the missing file.
  if (const std::optional<std::string> dbf = MissingShapefileDbf(path)) {
    throw LoadError(LoadError::Kind::kFileNotFound,
                    path + ": its attribute file " + *dbf +
                        " is missing (a Shapefile needs its .shp, .shx and .dbf side by side)");
  }
  QuietGdalErrors quiet;
  const unsigned flags = GDAL_OF_VECTOR | GDAL_OF_READONLY;
  // The driver is identified first because the options below are meant for the CSV driver alone;
  // other formats are opened without any.
  GDALDriverH driver = GDALIdentifyDriverEx(path.c_str(), flags, nullptr, nullptr);
  bool csv = driver != nullptr && EQUAL(GDALGetDriverShortName(driver), "CSV");
  // A CSV's geometry is its WKT column, read as geometry only; numbers in
  // unquoted fields become numeric fields, so range columns bind.
  const char* const csvOptions[] = {"GEOM_POSSIBLE_NAMES=WKT,wkt,geometry,geom,the_geom",
                                    "KEEP_GEOM_COLUMNS=NO", "AUTODETECT_TYPE=YES",
                                    "AUTODETECT_WIDTH=NO", "QUOTED_FIELDS_AS_STRING=YES",
                                    nullptr};
  dataset_ = GDALOpenEx(path.c_str(), flags, nullptr, csv ? csvOptions : nullptr, nullptr);
  if (dataset_ == nullptr) {
    // Read while quiet is alive and before other GDAL calls can replace the message.
    std::string why = quiet.LastMessage();
    throw LoadError(LoadError::Kind::kInput,
                    path + ": not a vector source GDAL can read" + (why.empty() ? "" : " (" + why + ")"));
  }
}

OpenDataset::~OpenDataset() {
  // Layer handles from Layer belong to the dataset and end with it.
  if (dataset_ != nullptr) GDALClose(dataset_);
}

std::string OpenDataset::driverName() const {
  GDALDriverH driver = GDALGetDatasetDriver(dataset_);
  return driver != nullptr ? GDALGetDriverShortName(driver) : "";
}

OGRLayerH OpenDataset::Layer(const std::string& name) const {
  int count = GDALDatasetGetLayerCount(dataset_);
  if (count <= 0) throw LoadError(LoadError::Kind::kInput, path_ + ": has no layers");
  if (name.empty()) return GDALDatasetGetLayer(dataset_, 0);
  std::string names;
  for (int i = 0; i < count; ++i) {
    OGRLayerH layer = GDALDatasetGetLayer(dataset_, i);
    const char* own = OGR_L_GetName(layer);
    if (EQUAL(own, name.c_str())) return layer;
    // Collected for the error below, which lists the layers when none matches.
    names += (i > 0 ? ", " : "") + std::string(own);
  }
  throw LoadError(LoadError::Kind::kInput,
                  path_ + ": no layer '" + name + "' (layers: " + names + ")");
}

}  // namespace gis
