#include "geofind/gis/GeoPackageWriter.h"

#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "geofind/gis/BatchedInsert.h"
#include "geofind/gis/GeoPackageBlob.h"
#include "geofind/gis/OgrFieldType.h"
#include "geofind/gis/PackedRtree.h"
#include "geofind/gis/SqliteFile.h"

// GDAL makes the file and its layers (the GeoPackage's tables of contents,
// coordinate systems, columns and tables, as every reader expects them);
// the rows then go in through prepared SQLite statements of many rows each,
// in one transaction, with the geometries encoded as GDAL encodes them, and the
// layers' extents and counts written where GDAL keeps them. GDAL's own
// writing of a feature cost about 2 µs an address point, most of the
// GeoPackage's time once its spatial index was packed.

namespace gis {

namespace {

// GDAL's own printing off while writing: its message goes into ours.
class QuietErrors {
 public:
  QuietErrors() { CPLPushErrorHandler(CPLQuietErrorHandler); }
  ~QuietErrors() { CPLPopErrorHandler(); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;
};

void Check(OGRErr error, const std::string& what) {
  if (error != OGRERR_NONE) {
    throw GeoPackageError(what + " failed (" + std::string(CPLGetLastErrorMsg()) + ")");
  }
}

OGRwkbGeometryType TypeOf(GeoPackageWriter::Shape shape) {
  switch (shape) {
    case GeoPackageWriter::Shape::kLineString:
      return wkbLineString;
    case GeoPackageWriter::Shape::kPoint:
      return wkbPoint;
    case GeoPackageWriter::Shape::kMultiPolygon:
      return wkbMultiPolygon;
    case GeoPackageWriter::Shape::kNone:
      break;
  }
  return wkbNone;
}

// A layer as its table has it: names of its columns, and what was written.
struct TableLayer {
  std::string table, fidColumn, geometryColumn;
  std::vector<std::string> fields;
  GeoPackageWriter::Shape shape = GeoPackageWriter::Shape::kNone;
  int32_t srsId = 0;
  std::unique_ptr<BatchedInsert> insert;
  std::vector<std::pair<std::string, std::string>> triggers;  // name, SQL: off while writing
  std::vector<RtreeBox> boxes;
  Envelope extent;
  int64_t rows = 0;
  // The highest fid so far: a row without one gets the next, as SQLite
  // numbers the rows of a new AUTOINCREMENT table.
  int64_t highestFid = 0;
};

}  // namespace

struct GeoPackageWriter::Gdal {
  const QuietErrors quiet;  // first in, last out: the file closes in silence
  std::string file;
  std::unique_ptr<GDALDataset> dataset;
  std::unique_ptr<OGRSpatialReference> srs;
  std::unique_ptr<SqliteFile> sqlite;
  std::vector<TableLayer> layers;  // with their statements, ended before the file
  std::vector<unsigned char> blob;  // one geometry's, reused

  TableLayer& Layer(int layer, Shape shape, const char* what) {
    if (!sqlite) throw GeoPackageError(std::string(what) + " before Begin");
    TableLayer& target = layers.at(static_cast<std::size_t>(layer));
    if (target.shape != shape) throw GeoPackageError(std::string(what) + " on another kind of layer");
    return target;
  }
  // Gives the row (the cells and, for a layer with a geometry, `blob`) to
  // the layer's insert; returns its fid.
  int64_t Insert(TableLayer& target, int64_t fid, Cells cells, bool withBlob,
                 const std::string& what) {
    BatchedInsert& insert = *target.insert;
    const int64_t id = fid != 0 ? fid : target.highestFid + 1;
    target.highestFid = std::max(target.highestFid, id);
    insert.Integer(id);
    if (target.shape != Shape::kNone) {
      if (withBlob) {
        insert.Blob(blob);
      } else {
        insert.Null();
      }
    }
    std::size_t given = 0;
    for (const Cell& cell : cells) {
      if (given++ == target.fields.size()) break;
      if (const auto* text = std::get_if<const char*>(&cell)) {
        insert.Text(*text);
      } else if (const auto* integer = std::get_if<int64_t>(&cell)) {
        insert.Integer(*integer);
      } else {
        insert.Real(std::get<double>(cell));
      }
    }
    for (; given < target.fields.size(); ++given) insert.Null();
    try {
      insert.EndRow(what.c_str());
    } catch (const std::runtime_error& e) {
      throw GeoPackageError(e.what());
    }
    ++target.rows;
    return id;
  }
  void Indexed(TableLayer& target, int64_t fid, const Envelope& box) {
    if (box.empty) return;
    target.extent.Merge(box);
    target.boxes.push_back(RtreeBoxOf(fid, box.minX, box.maxX, box.minY, box.maxY));
  }
};

GeoPackageWriter::GeoPackageWriter(const std::string& file, const std::string& name,
                                   const std::string& crsWkt)
    : name_(name) {
  GDALAllRegister();
  gdal_ = std::make_unique<Gdal>();
  gdal_->file = file;
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
  if (driver == nullptr) throw GeoPackageError("GDAL has no GeoPackage driver");
  {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  gdal_->dataset.reset(driver->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!gdal_->dataset) {
    throw GeoPackageError(name + ": cannot be created (" + std::string(CPLGetLastErrorMsg()) +
                          ")");
  }
  if (!crsWkt.empty()) {
    gdal_->srs = std::make_unique<OGRSpatialReference>();
    gdal_->srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (gdal_->srs->importFromWkt(crsWkt.c_str()) != OGRERR_NONE) gdal_->srs.reset();
  }
}

GeoPackageWriter::~GeoPackageWriter() = default;

int GeoPackageWriter::AddLayer(const char* layer, Shape shape,
                               const std::vector<FieldSpec>& fields) {
  if (!gdal_->dataset) throw GeoPackageError(std::string("layer ") + layer + " after Begin");
  // The spatial index is built at the end from the rows' boxes, in one pass.
  const char* options[] = {"SPATIAL_INDEX=NO", nullptr};
  OGRLayer* made = gdal_->dataset->CreateLayer(
      layer, shape == Shape::kNone ? nullptr : gdal_->srs.get(), TypeOf(shape),
      const_cast<char**>(options));
  if (made == nullptr) throw GeoPackageError(std::string("layer ") + layer + " cannot be made");
  for (const FieldSpec& field : fields) {
    OGRFieldDefn defn(field.name.c_str(), OgrFieldType(field.kind));
    Check(made->CreateField(&defn), "field " + field.name);
  }
  TableLayer written;
  written.table = made->GetName();
  written.fidColumn = made->GetFIDColumn();
  written.geometryColumn = shape == Shape::kNone ? std::string() : made->GetGeometryColumn();
  OGRFeatureDefn* defn = made->GetLayerDefn();
  for (int i = 0; i < defn->GetFieldCount(); ++i) {
    written.fields.emplace_back(defn->GetFieldDefn(i)->GetNameRef());
  }
  written.shape = shape;
  gdal_->layers.push_back(std::move(written));
  return static_cast<int>(gdal_->layers.size()) - 1;
}

void GeoPackageWriter::Begin() {
  // GDAL writes the file's tables as they are at its close; the rows follow.
  CPLErrorReset();
  gdal_->dataset.reset();
  if (CPLGetLastErrorType() >= CE_Failure) {
    throw GeoPackageError(name_ + ": cannot be written (" + std::string(CPLGetLastErrorMsg()) +
                          ")");
  }
  try {
    gdal_->sqlite = std::make_unique<SqliteFile>(gdal_->file);
    SqliteFile& db = *gdal_->sqlite;
    // The file is the writer's own until it is renamed onto its name: a
    // crash leaves nothing to keep, so no journal and no waiting for the disk.
    db.Exec("PRAGMA synchronous = OFF");
    db.Exec("PRAGMA journal_mode = OFF");
    db.Exec("BEGIN");
    for (TableLayer& layer : gdal_->layers) {
      const std::string table = QuotedLiteral(layer.table);
      if (layer.shape != Shape::kNone) {
        SqliteStatement srs(db, "SELECT srs_id FROM gpkg_geometry_columns WHERE table_name = " +
                                    table);
        while (srs.Next()) layer.srsId = static_cast<int32_t>(srs.Integer(0));
      }
      // Triggers of the table (GDAL's feature count) would run for every
      // row: they are off while the rows go in and the count is written once.
      {
        SqliteStatement triggers(
            db, "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = " +
                    table);
        while (triggers.Next()) layer.triggers.emplace_back(triggers.Text(0), triggers.Text(1));
      }
      for (const auto& trigger : layer.triggers) {
        db.Exec("DROP TRIGGER " + QuotedIdentifier(trigger.first));
      }
      std::vector<std::string> columns = {layer.fidColumn};
      if (layer.shape != Shape::kNone) columns.push_back(layer.geometryColumn);
      columns.insert(columns.end(), layer.fields.begin(), layer.fields.end());
      layer.insert = std::make_unique<BatchedInsert>(db, layer.table, columns);
    }
  } catch (const std::runtime_error& e) {
    throw GeoPackageError(name_ + ": " + e.what());
  }
}

void GeoPackageWriter::AddLine(int layer, int64_t fid, Cells cells,
                               const std::vector<XY>& vertices, const char* what) {
  TableLayer& target = gdal_->Layer(layer, Shape::kLineString, what);
  LineBlob(target.srsId, vertices, &gdal_->blob);
  const int64_t id = gdal_->Insert(target, fid, cells, true, name_ + ": " + what);
  Envelope box;
  for (const XY& v : vertices) box.Merge(v.x, v.y);
  gdal_->Indexed(target, id, box);
}

void GeoPackageWriter::AddPoint(int layer, Cells cells, XY at, const char* what) {
  TableLayer& target = gdal_->Layer(layer, Shape::kPoint, what);
  PointBlob(target.srsId, at, &gdal_->blob);
  const int64_t id = gdal_->Insert(target, 0, cells, true, name_ + ": " + what);
  Envelope box;
  box.Merge(at.x, at.y);
  gdal_->Indexed(target, id, box);
}

bool GeoPackageWriter::AddMultiPolygon(int layer, Cells cells,
                                       const std::vector<unsigned char>& wkb, const char* what) {
  TableLayer& target = gdal_->Layer(layer, Shape::kMultiPolygon, what);
  OGRGeometry* read = nullptr;
  if (OGRGeometryFactory::createFromWkb(wkb.data(), nullptr, &read, wkb.size()) != OGRERR_NONE) {
    return false;
  }
  const std::unique_ptr<OGRGeometry> geometry(OGRGeometryFactory::forceToMultiPolygon(read));
  geometry->flattenTo2D();  // the layer's type: a multipolygon of x and y
  std::vector<unsigned char> iso(static_cast<std::size_t>(geometry->WkbSize()));
  if (geometry->exportToWkb(wkbNDR, iso.data(), wkbVariantIso) != OGRERR_NONE) return false;
  Envelope box;
  if (!geometry->IsEmpty()) {
    OGREnvelope e;
    geometry->getEnvelope(&e);
    box.Merge(e.MinX, e.MinY);
    box.Merge(e.MaxX, e.MaxY);
  }
  WkbBlob(target.srsId, iso, box, &gdal_->blob);
  const int64_t id = gdal_->Insert(target, 0, cells, true, name_ + ": " + what);
  gdal_->Indexed(target, id, box);
  return true;
}

void GeoPackageWriter::AddRow(int layer, Cells cells, const char* what) {
  TableLayer& target = gdal_->Layer(layer, Shape::kNone, what);
  gdal_->Insert(target, 0, cells, false, name_ + ": " + what);
}

void GeoPackageWriter::Finish() {
  if (!gdal_->sqlite) throw GeoPackageError(name_ + ": finished before Begin");
  try {
    for (TableLayer& layer : gdal_->layers) layer.insert->Flush();
  } catch (const std::runtime_error& e) {
    throw GeoPackageError(e.what());  // names the file and the row already
  }
  try {
    SqliteFile& db = *gdal_->sqlite;
    std::vector<LayerIndex> indexes;
    for (TableLayer& layer : gdal_->layers) {
      layer.insert.reset();
      const std::string table = QuotedLiteral(layer.table);
      if (layer.rows > 0) {
        db.Exec("UPDATE gpkg_ogr_contents SET feature_count = " + std::to_string(layer.rows) +
                " WHERE table_name = " + table);
      }
      if (!layer.extent.empty) {
        SqliteStatement extent(db,
                               "UPDATE gpkg_contents SET min_x = ?, min_y = ?, max_x = ?, max_y "
                               "= ? WHERE table_name = " + table);
        extent.Bind(1, layer.extent.minX);
        extent.Bind(2, layer.extent.minY);
        extent.Bind(3, layer.extent.maxX);
        extent.Bind(4, layer.extent.maxY);
        extent.Run("writing a layer's extent");
      }
      for (const auto& trigger : layer.triggers) db.Exec(trigger.second);
      if (layer.shape != Shape::kNone) {
        indexes.push_back(LayerIndex{layer.table, layer.fidColumn, layer.geometryColumn,
                                     std::move(layer.boxes)});
      }
    }
    AddPackedRtrees(db, std::move(indexes), threads_);
    db.Exec("COMMIT");
  } catch (const std::runtime_error& e) {
    throw GeoPackageError(name_ + ": " + e.what());
  }
  gdal_->layers.clear();
  gdal_->sqlite.reset();
}

}  // namespace gis
