// The rows of a batch as point features of a GIS file (GeoPackage,
// GeoJSON, FlatGeobuf, Shapefile, (Geo)Parquet): the input columns as text,
// then the batch columns typed (those of a reverse batch for one), the point
// in the table's CRS or --output-crs (GeoJSON: WGS 84 unless --output-crs
// says otherwise, as RFC 7946 has it); rows that found nothing are features
// without geometry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geofind/session/Locator.h"
#include "geofind/gis/PointLayerWriter.h"
#include "geofind/cli/BatchPipeline.h"

namespace geofind {

class BatchFeatureOutput {
 public:
  // Throws geocoder::Error naming the file.
  BatchFeatureOutput(const geocoder::Locator& locator, const std::vector<std::string>& header,
                     const std::string& path, const std::string& driver,
                     const std::string& outputCrs, bool reverse = false);
  // Throws geocoder::Error when the row cannot be written.
  void Add(const BatchRowResult& row);
  // The CRS the points are written in ("EPSG:4326", a WKT), empty for none.
  const std::string& writtenCrs() const { return writtenCrs_; }
  // The file takes its name. Throws geocoder::Error.
  void Commit();
  // Rows the format left out: those without a point, in a format that
  // keeps no feature without geometry (FlatGeobuf).
  uint64_t rowsLeftOut() const { return leftOut_; }

  // The field names written, input columns first (a batch column named like
  // an input column is written as geofind_NAME).
  const std::vector<gis::FieldSpec>& fields() const { return fields_; }

 private:
  void AddReverse(const BatchRowResult& row, std::vector<gis::FieldCell>* cells);

  std::vector<gis::FieldSpec> fields_;
  std::size_t inputColumns_ = 0;
  bool reverse_ = false;
  uint64_t leftOut_ = 0;
  std::string writtenCrs_;
  std::unique_ptr<gis::PointLayerWriter> writer_;
};

// The output format batch writes for --output PATH and --format FORMAT:
// "CSV" or a GDAL driver's short name. Throws geocoder::Error (kUsage) for
// an unknown format, a GIS format without a file or one this GDAL cannot
// write.
std::string BatchOutputDriver(const std::string& output, const std::string& format);

}  // namespace geofind
