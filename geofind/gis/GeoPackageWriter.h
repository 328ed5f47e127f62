// Writes a new GeoPackage of several layers in one transaction: line,
// point and multipolygon layers in one coordinate system, and tables of
// no geometry, each with the GeoPackage's spatial index (packed in one pass
// at the end). The caller decides the layers, their fields and where the
// file is written (prepare's table writer writes it beside its final name
// and renames it when done).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "geofind/gis/PointLayerWriter.h"
#include "geofind/gis/SourceFeatures.h"

namespace gis {

// A GeoPackage that cannot be written; one line naming what failed.
class GeoPackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GeoPackageWriter {
 public:
  enum class Shape { kNone, kLineString, kPoint, kMultiPolygon };
  // One value of a feature, in the order of its layer's fields: text (kept
  // by the caller until the call returns), integer or real.
  using Cell = std::variant<const char*, int64_t, double>;
  using Cells = std::initializer_list<Cell>;

  // Creates `file` anew (removing what is there); `name` is the file as
  // errors name it. `crsWkt` (empty or unreadable: none) is the system of
  // every layer with a geometry. Throws GeoPackageError.
  GeoPackageWriter(const std::string& file, const std::string& name, const std::string& crsWkt);
  ~GeoPackageWriter();
  GeoPackageWriter(const GeoPackageWriter&) = delete;
  GeoPackageWriter& operator=(const GeoPackageWriter&) = delete;

  // A new layer (kNone: a table without a coordinate system); returns its
  // number for the Add calls. Throws GeoPackageError.
  int AddLayer(const char* layer, Shape shape, const std::vector<FieldSpec>& fields);
  // The threads the spatial indexes are sorted on (1 unless set).
  void SetThreads(unsigned threads) { threads_ = threads == 0 ? 1 : threads; }

  // Starts the one transaction every feature is written in; every layer is
  // added before it. Throws GeoPackageError.
  void Begin();

  // The Add calls throw GeoPackageError naming `what` when GDAL refuses the
  // feature. `fid` 0: the layer's next.
  void AddLine(int layer, int64_t fid, Cells cells, const std::vector<XY>& vertices,
               const char* what);
  void AddPoint(int layer, Cells cells, XY at, const char* what);
  // A polygon or multipolygon given as WKB, written as a multipolygon;
  // false (nothing written) when the WKB cannot be read.
  bool AddMultiPolygon(int layer, Cells cells, const std::vector<unsigned char>& wkb,
                       const char* what);
  void AddRow(int layer, Cells cells, const char* what);

  // Commits the transaction and closes the file. Throws GeoPackageError.
  void Finish();

 private:
  struct Gdal;
  std::string name_;
  unsigned threads_ = 1;
  std::unique_ptr<Gdal> gdal_;
};

}  // namespace gis
