#include "geofind/gis/GeoPackageWriter.h"

#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <stdexcept>

#include "geofind/gis/PackedRtree.h"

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

OGRFieldType TypeOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::kInteger:
    case FieldKind::kBoolean:
      return OFTInteger;
    case FieldKind::kInteger64:
      return OFTInteger64;
    case FieldKind::kReal:
      return OFTReal;
    case FieldKind::kText:
      break;
  }
  return OFTString;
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

// Every field of the reused feature is set anew: those the cells do not
// reach are left empty.
void SetCells(OGRFeature& feature, GeoPackageWriter::Cells cells) {
  int field = 0;
  for (const GeoPackageWriter::Cell& cell : cells) {
    if (const auto* text = std::get_if<const char*>(&cell)) {
      feature.SetField(field, *text);
    } else if (const auto* integer = std::get_if<int64_t>(&cell)) {
      feature.SetField(field, static_cast<GIntBig>(*integer));
    } else {
      feature.SetField(field, std::get<double>(cell));
    }
    ++field;
  }
  for (; field < feature.GetFieldCount(); ++field) feature.UnsetField(field);
}

}  // namespace

// A layer being written: one feature (and its geometry) reused for every
// row, and the box of each row for the spatial index built at the end.
struct GdalLayer {
  OGRLayer* layer = nullptr;
  std::unique_ptr<OGRFeature> feature;
  std::vector<RtreeBox> boxes;
  bool spatial = false;
};

struct GeoPackageWriter::Gdal {
  const QuietErrors quiet;  // first in, last out: the file closes in silence
  std::string file;
  std::unique_ptr<GDALDataset> dataset;
  std::unique_ptr<OGRSpatialReference> srs;
  std::vector<GdalLayer> layers;

  OGRFeature& Start(int layer, int64_t fid, Cells cells) {
    OGRFeature& feature = *layers.at(static_cast<std::size_t>(layer)).feature;
    feature.SetFID(fid != 0 ? static_cast<GIntBig>(fid) : OGRNullFID);
    SetCells(feature, cells);
    return feature;
  }
  void Create(int layer, const OGREnvelope* box, const std::string& what) {
    GdalLayer& target = layers[static_cast<std::size_t>(layer)];
    Check(target.layer->CreateFeature(target.feature.get()), what);
    if (box != nullptr && target.spatial) {
      target.boxes.push_back(
          RtreeBoxOf(target.feature->GetFID(), box->MinX, box->MaxX, box->MinY, box->MaxY));
    }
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
  // The spatial index is built at the end from the rows' boxes, in one pass.
  const char* options[] = {"SPATIAL_INDEX=NO", nullptr};
  OGRLayer* made = gdal_->dataset->CreateLayer(
      layer, shape == Shape::kNone ? nullptr : gdal_->srs.get(), TypeOf(shape),
      const_cast<char**>(options));
  if (made == nullptr) throw GeoPackageError(std::string("layer ") + layer + " cannot be made");
  for (const FieldSpec& field : fields) {
    OGRFieldDefn defn(field.name.c_str(), TypeOf(field.kind));
    Check(made->CreateField(&defn), "field " + field.name);
  }
  GdalLayer written;
  written.layer = made;
  written.spatial = shape != Shape::kNone;
  written.feature = std::make_unique<OGRFeature>(made->GetLayerDefn());
  if (shape == Shape::kLineString) written.feature->SetGeometryDirectly(new OGRLineString());
  if (shape == Shape::kPoint) written.feature->SetGeometryDirectly(new OGRPoint());
  gdal_->layers.push_back(std::move(written));
  return static_cast<int>(gdal_->layers.size()) - 1;
}

void GeoPackageWriter::Begin() { Check(gdal_->dataset->StartTransaction(), name_ + ": transaction"); }

void GeoPackageWriter::AddLine(int layer, int64_t fid, Cells cells,
                               const std::vector<XY>& vertices, const char* what) {
  OGRFeature& feature = gdal_->Start(layer, fid, cells);
  auto* line = dynamic_cast<OGRLineString*>(feature.GetGeometryRef());
  if (line == nullptr) throw GeoPackageError(name_ + ": " + what + " on a layer of no lines");
  line->setNumPoints(static_cast<int>(vertices.size()), FALSE);
  OGREnvelope box;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    line->setPoint(static_cast<int>(i), vertices[i].x, vertices[i].y);
    box.Merge(vertices[i].x, vertices[i].y);
  }
  gdal_->Create(layer, vertices.empty() ? nullptr : &box, name_ + ": " + what);
}

void GeoPackageWriter::AddPoint(int layer, Cells cells, XY at, const char* what) {
  OGRFeature& feature = gdal_->Start(layer, 0, cells);
  auto* point = dynamic_cast<OGRPoint*>(feature.GetGeometryRef());
  if (point == nullptr) throw GeoPackageError(name_ + ": " + what + " on a layer of no points");
  point->setX(at.x);
  point->setY(at.y);
  OGREnvelope box;
  box.Merge(at.x, at.y);
  gdal_->Create(layer, &box, name_ + ": " + what);
}

bool GeoPackageWriter::AddMultiPolygon(int layer, Cells cells,
                                       const std::vector<unsigned char>& wkb, const char* what) {
  OGRGeometry* read = nullptr;
  if (OGRGeometryFactory::createFromWkb(wkb.data(), nullptr, &read, wkb.size()) != OGRERR_NONE) {
    return false;
  }
  OGRGeometry* geometry = OGRGeometryFactory::forceToMultiPolygon(read);
  OGRFeature& feature = gdal_->Start(layer, 0, cells);
  feature.SetGeometryDirectly(geometry);
  OGREnvelope box;
  if (!geometry->IsEmpty()) geometry->getEnvelope(&box);
  gdal_->Create(layer, geometry->IsEmpty() ? nullptr : &box, name_ + ": " + what);
  return true;
}

void GeoPackageWriter::AddRow(int layer, Cells cells, const char* what) {
  gdal_->Start(layer, 0, cells);
  gdal_->Create(layer, nullptr, name_ + ": " + what);
}

void GeoPackageWriter::Finish() {
  Check(gdal_->dataset->CommitTransaction(), name_ + ": committing");
  gdal_->dataset->FlushCache();
  CPLErrorReset();
  std::vector<LayerIndex> indexes;
  for (GdalLayer& layer : gdal_->layers) {
    if (!layer.spatial) continue;
    indexes.push_back(LayerIndex{layer.layer->GetName(), layer.layer->GetFIDColumn(),
                                 layer.layer->GetGeometryColumn(), std::move(layer.boxes)});
  }
  gdal_->layers.clear();
  gdal_->dataset.reset();
  if (CPLGetLastErrorType() >= CE_Failure) {
    throw GeoPackageError(name_ + ": cannot be written (" + std::string(CPLGetLastErrorMsg()) +
                          ")");
  }
  try {
    AddPackedRtrees(gdal_->file, std::move(indexes));
  } catch (const std::runtime_error& e) {
    throw GeoPackageError(name_ + ": " + e.what());
  }
}

}  // namespace gis
