/*
 * Writes points with their attributes to a vector file through GDAL, and finds the GDAL driver for
 * a path or a format name. The constructor creates the dataset in a PendingOutput folder, then its
 * layer and fields; Add appends features in batched transactions; Commit ends the last batch,
 * closes the dataset and only then has the files moved to the target. A writer destroyed without
 * Commit rolls back the open batch and closes the dataset, and the target stays as it was.
 */
#include "geofind/gis/PointLayerWriter.h"

#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "geofind/gis/GdalSession.h"
#include "geofind/gis/OgrFieldType.h"
#include "geofind/gis/PendingOutput.h"

namespace gis {

namespace {

// Features per transaction: GeoPackage writes slowly without one, and one
// per file would hold the whole journal.
constexpr std::size_t kFeaturesPerTransaction = 20000;

std::string Lower(std::string text) {
  // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
  // accept.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Builds the error for the caller to throw, as "out.gpkg: cannot be created (reason)"; the
// brackets go when there is no reason.
LoadError WriteError(const std::string& path, const std::string& what, const std::string& why) {
  return LoadError(LoadError::Kind::kInput,
                   path + ": " + what + (why.empty() ? "" : " (" + why + ")"));
}

OGRSpatialReferenceH NewSrs(const std::string& definition, const std::string& path,
                            const char* what) {
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  if (OSRSetFromUserInput(srs, definition.c_str()) != OGRERR_NONE) {
    OSRDestroySpatialReference(srs);
    throw WriteError(path, std::string(what) + " " + definition + " is not a coordinate system",
                     "");
  }
  // Keeps x as longitude or easting and y as latitude or northing. Under the authority's own order
  // EPSG:4326 would put latitude first, and the transformation in Add would read the pair swapped.
  OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

}  // namespace

std::string DriverForPath(const std::string& path) {
  // Only the last extension counts, in either case: "Points.GPKG" gives GPKG, while
  // "points.csv.gz" is looked up as ".gz" and gives the empty string for no match.
  const std::string extension = Lower(std::filesystem::path(path).extension().string());
  if (extension == ".csv") return "CSV";
  if (extension == ".gpkg") return "GPKG";
  if (extension == ".geojson" || extension == ".json") return "GeoJSON";
  if (extension == ".fgb") return "FlatGeobuf";
  if (extension == ".parquet" || extension == ".geoparquet") return "Parquet";
  if (extension == ".shp") return "ESRI Shapefile";
  return "";
}

std::string DriverForFormat(const std::string& format) {
  const std::string name = Lower(format);
  if (name == "csv") return "CSV";
  if (name == "gpkg" || name == "geopackage") return "GPKG";
  if (name == "geojson" || name == "json") return "GeoJSON";
  if (name == "fgb" || name == "flatgeobuf") return "FlatGeobuf";
  if (name == "parquet" || name == "geoparquet") return "Parquet";
  if (name == "shp" || name == "shapefile") return "ESRI Shapefile";
  EnsureGdal();
  // Any other name is compared with the short names of the registered drivers and returned in
  // GDAL's own spelling, which GDALGetDriverByName can look up again.
  for (int i = 0; i < GDALGetDriverCount(); ++i) {
    const char* shortName = GDALGetDriverShortName(GDALGetDriver(i));
    if (shortName != nullptr && Lower(shortName) == name) return shortName;
  }
  return "";
}

bool CanCreate(const std::string& driver) {
  EnsureGdal();
  GDALDriverH handle = GDALGetDriverByName(driver.c_str());
  if (handle == nullptr) return false;
  // A registered driver may be for rasters only or only read, so both capabilities are asked for.
  return GDALGetMetadataItem(handle, GDAL_DCAP_VECTOR, nullptr) != nullptr &&
         GDALGetMetadataItem(handle, GDAL_DCAP_CREATE, nullptr) != nullptr;
}

// Owns the GDAL handles, so that a constructor that throws halfway still releases those made so
// far. The layer belongs to the dataset and has no release of its own.
struct PointLayerWriter::Gdal {
  GDALDatasetH dataset = nullptr;
  OGRLayerH layer = nullptr;
  OGRSpatialReferenceH pointSrs = nullptr, outputSrs = nullptr;
  OGRCoordinateTransformationH transform = nullptr;

  ~Gdal() {
    if (transform != nullptr) OCTDestroyCoordinateTransformation(transform);
    if (pointSrs != nullptr) OSRDestroySpatialReference(pointSrs);
    if (outputSrs != nullptr) OSRDestroySpatialReference(outputSrs);
    Close();
  }
  bool Close() {
    // A repeated call finds no dataset and reports success, so Commit and both destructors can
    // each call Close.
    if (dataset == nullptr) return true;
    // This GDAL's close reports a failed last write only as an error.
    CPLErrorReset();
    GDALClose(dataset);
    // The error state was reset just before closing, so a failure here comes from the close and
    // not from an earlier call.
    const bool ok = CPLGetLastErrorType() != CE_Failure && CPLGetLastErrorType() != CE_Fatal;
    dataset = nullptr;
    layer = nullptr;
    return ok;
  }
};

PointLayerWriter::PointLayerWriter(const PointWriterOptions& options,
                                   const std::vector<FieldSpec>& fields)
    : gdal_(std::make_unique<Gdal>()), target_(options.path), fieldCount_(fields.size()) {
  EnsureGdal();
  QuietGdalErrors quiet;
  // The driver and coordinate systems are checked before the folder is made, so options refused
  // here leave nothing on disk.
  GDALDriverH driver = GDALGetDriverByName(options.driver.c_str());
  if (driver == nullptr || !CanCreate(options.driver)) {
    throw WriteError(target_, "this GDAL cannot write " + options.driver + " files", "");
  }
  if (!options.outputCrs.empty() && options.pointCrs.empty()) {
    throw WriteError(target_,
                     "--output-crs needs a table with a coordinate system to transform from", "");
  }
  if (!options.pointCrs.empty()) {
    gdal_->pointSrs = NewSrs(options.pointCrs, target_, "the table's CRS");
  }
  if (!options.outputCrs.empty()) {
    gdal_->outputSrs = NewSrs(options.outputCrs, target_, "--output-crs");
    gdal_->transform = OCTNewCoordinateTransformation(gdal_->pointSrs, gdal_->outputSrs);
    if (gdal_->transform == nullptr) {
      throw WriteError(target_, "no transformation from the table's CRS to " + options.outputCrs,
                       quiet.LastMessage());
    }
  }
  // The file is written into a folder of its own beside the target, under
  // the target's name: a format of several files (a Shapefile's .shp, .shx,
  // .dbf, .prj and .cpg) writes them all there, and Commit moves them all.
  const std::filesystem::path target(target_);
  try {
    pending_ = std::make_unique<PendingOutput>(target_, PendingOutput::Form::kFolder,
                                               PendingOutput::Leftover::kRemoved);
  } catch (const std::system_error& made) {
    throw WriteError(target_, "cannot be created", made.code().message());
  }
  partial_ = pending_->path();
  // No width, height or bands: this is how GDAL creates a dataset that holds only vector layers.
  gdal_->dataset = GDALCreate(driver, partial_.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (gdal_->dataset == nullptr) {
    throw WriteError(target_, "cannot be created", quiet.LastMessage());
  }
  const std::string layerName =
      options.layerName.empty() ? target.stem().string() : options.layerName;
  // GeoPackage and Parquet keep the feature id in a column; its default
  // name "fid" would take the batch's fid column.
  CPLStringList layerOptions;
  if (options.driver == "GPKG" || options.driver == "Parquet") {
    layerOptions.SetNameValue("FID", "feature_id");
  }
  // A Shapefile's text in UTF-8, said so in its .cpg; text fields as wide
  // as their longest value (at most the 254 bytes dBASE allows).
  if (options.driver == "ESRI Shapefile") {
    layerOptions.SetNameValue("ENCODING", "UTF-8");
    layerOptions.SetNameValue("RESIZE", "YES");
  }
  // RFC 7946: WGS 84 longitude, latitude and no "crs" member.
  if (options.driver == "GeoJSON" && options.rfc7946) {
    layerOptions.SetNameValue("RFC7946", "YES");
  }
  // FlatGeobuf writes no feature without geometry.
  keepsEmpty_ = options.driver != "FlatGeobuf";
  // The layer declares the system its coordinates end up in: the output's when Add transforms,
  // else the table's, or none when neither was given.
  OGRSpatialReferenceH layerSrs = gdal_->outputSrs != nullptr ? gdal_->outputSrs : gdal_->pointSrs;
  gdal_->layer = GDALDatasetCreateLayer(gdal_->dataset, layerName.c_str(), layerSrs, wkbPoint,
                                        layerOptions.List());
  if (gdal_->layer == nullptr) {
    throw WriteError(target_, "cannot create the layer", quiet.LastMessage());
  }
  for (const FieldSpec& spec : fields) {
    OGRFieldDefnH field = OGR_Fld_Create(spec.name.c_str(), OgrFieldType(spec.kind));
    if (spec.kind == FieldKind::kBoolean) OGR_Fld_SetSubType(field, OFSTBoolean);
    // Fields are created in the order of `fields`, so cell i belongs to field i. TRUE lets the
    // driver adapt a definition, such as shortening a long name for a Shapefile, which is why Add
    // goes by index and not by name.
    const OGRErr error = OGR_L_CreateField(gdal_->layer, field, TRUE);
    OGR_Fld_Destroy(field);
    if (error != OGRERR_NONE) {
      throw WriteError(target_, "cannot create the field " + spec.name, quiet.LastMessage());
    }
  }
}

PointLayerWriter::~PointLayerWriter() {
  if (committed_) return;
  // A count above zero means a transaction is open. Rollback and close come here, before the
  // members are destroyed, so that GDAL has let go of the files when the folder is removed.
  if (inTransaction_ > 0 && gdal_->dataset != nullptr) {
    GDALDatasetRollbackTransaction(gdal_->dataset);
  }
  gdal_->Close();
  // pending_ then removes the folder.
}

void PointLayerWriter::Add(const std::vector<FieldCell>& cells,
                           const std::optional<std::pair<double, double>>& point) {
  QuietGdalErrors quiet;
  // The first feature after the start or after a Flush opens the next transaction.
  if (inTransaction_ == 0) GDALDatasetStartTransaction(gdal_->dataset, FALSE);
  OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(gdal_->layer));
  // Cells beyond the fields are ignored, and fields beyond the cells stay unset.
  for (std::size_t i = 0; i < cells.size() && i < fieldCount_; ++i) {
    const int index = static_cast<int>(i);
    const FieldCell& cell = cells[i];
    if (const auto* text = std::get_if<std::string>(&cell)) {
      OGR_F_SetFieldString(feature, index, text->c_str());
    } else if (const auto* integer = std::get_if<int64_t>(&cell)) {
      OGR_F_SetFieldInteger64(feature, index, *integer);
    } else if (const auto* real = std::get_if<double>(&cell)) {
      OGR_F_SetFieldDouble(feature, index, *real);
    } else if (const auto* flag = std::get_if<bool>(&cell)) {
      OGR_F_SetFieldInteger(feature, index, *flag ? 1 : 0);
    } else {
      OGR_F_SetFieldNull(feature, index);
    }
  }
  if (point) {
    double x = point->first, y = point->second;
    bool placed = true;
    // A point that cannot be transformed does not fail the row: the feature goes on with its
    // attributes and no geometry, like a row without a point.
    if (gdal_->transform != nullptr) placed = OCTTransform(gdal_->transform, 1, &x, &y, nullptr);
    if (placed) {
      OGRGeometryH geometry = OGR_G_CreateGeometry(wkbPoint);
      OGR_G_SetPoint_2D(geometry, 0, x, y);
      // The feature takes ownership of the geometry and frees it when destroyed.
      OGR_F_SetGeometryDirectly(feature, geometry);
    }
  }
  const OGRErr error = OGR_L_CreateFeature(gdal_->layer, feature);
  // Destroyed before the error is looked at, so that the throw does not leak it.
  OGR_F_Destroy(feature);
  if (error != OGRERR_NONE) throw WriteError(target_, "cannot be written", quiet.LastMessage());
  // The 20000th feature of a batch commits it and sets the count back to zero.
  if (++inTransaction_ >= kFeaturesPerTransaction) Flush();
}

void PointLayerWriter::Flush() {
  if (inTransaction_ == 0) return;
  // Reset before the commit, so that after a failure the destructor does not roll back a
  // transaction already ended here.
  inTransaction_ = 0;
  // Drivers without transactions answer with a different code, for an unsupported operation, and
  // that is no failure: their features are written all the same.
  if (GDALDatasetCommitTransaction(gdal_->dataset) == OGRERR_FAILURE) {
    throw WriteError(target_, "cannot be written", CPLGetLastErrorMsg());
  }
}

void PointLayerWriter::Commit() {
  QuietGdalErrors quiet;
  Flush();
  // Closing writes what GDAL still holds back, so it must succeed before the files are moved;
  // otherwise the target could be replaced by an incomplete file.
  if (!gdal_->Close()) throw WriteError(target_, "cannot be written", quiet.LastMessage());
  try {
    pending_->Commit();
  } catch (const std::filesystem::filesystem_error& error) {
    // A failed move names the file of the folder; a folder that could not be listed gives an empty
    // path, and the message then leaves the name out.
    const std::string name = error.path1().string();
    throw WriteError(target_, name.empty() ? "cannot take its place"
                                           : "cannot take its place (" + name + ")",
                     error.code().message());
  }
  // Set last: after a throw above, the destructor still does its cleanup.
  committed_ = true;
}

}  // namespace gis
