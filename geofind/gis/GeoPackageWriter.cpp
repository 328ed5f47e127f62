#include "geofind/gis/GeoPackageWriter.h"

#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <filesystem>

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
}

}  // namespace

struct GeoPackageWriter::Gdal {
  const QuietErrors quiet;  // first in, last out: the file closes in silence
  std::unique_ptr<GDALDataset> dataset;
  std::unique_ptr<OGRSpatialReference> srs;
  std::vector<OGRLayer*> layers;
};

GeoPackageWriter::GeoPackageWriter(const std::string& file, const std::string& name,
                                   const std::string& crsWkt)
    : name_(name) {
  GDALAllRegister();
  gdal_ = std::make_unique<Gdal>();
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
  OGRLayer* made = gdal_->dataset->CreateLayer(
      layer, shape == Shape::kNone ? nullptr : gdal_->srs.get(), TypeOf(shape), nullptr);
  if (made == nullptr) throw GeoPackageError(std::string("layer ") + layer + " cannot be made");
  for (const FieldSpec& field : fields) {
    OGRFieldDefn defn(field.name.c_str(), TypeOf(field.kind));
    Check(made->CreateField(&defn), "field " + field.name);
  }
  gdal_->layers.push_back(made);
  return static_cast<int>(gdal_->layers.size()) - 1;
}

void GeoPackageWriter::Begin() { Check(gdal_->dataset->StartTransaction(), name_ + ": transaction"); }

void GeoPackageWriter::AddLine(int layer, int64_t fid, Cells cells,
                               const std::vector<XY>& vertices, const char* what) {
  OGRLayer* target = gdal_->layers.at(static_cast<std::size_t>(layer));
  OGRFeature feature(target->GetLayerDefn());
  if (fid != 0) feature.SetFID(static_cast<GIntBig>(fid));
  SetCells(feature, cells);
  OGRLineString line;
  line.setNumPoints(static_cast<int>(vertices.size()));
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    line.setPoint(static_cast<int>(i), vertices[i].x, vertices[i].y);
  }
  feature.SetGeometry(&line);
  Check(target->CreateFeature(&feature), name_ + ": " + what);
}

void GeoPackageWriter::AddPoint(int layer, Cells cells, XY at, const char* what) {
  OGRLayer* target = gdal_->layers.at(static_cast<std::size_t>(layer));
  OGRFeature feature(target->GetLayerDefn());
  SetCells(feature, cells);
  OGRPoint point(at.x, at.y);
  feature.SetGeometry(&point);
  Check(target->CreateFeature(&feature), name_ + ": " + what);
}

bool GeoPackageWriter::AddMultiPolygon(int layer, Cells cells,
                                       const std::vector<unsigned char>& wkb, const char* what) {
  OGRGeometry* read = nullptr;
  if (OGRGeometryFactory::createFromWkb(wkb.data(), nullptr, &read, wkb.size()) != OGRERR_NONE) {
    return false;
  }
  const std::unique_ptr<OGRGeometry> geometry(OGRGeometryFactory::forceToMultiPolygon(read));
  OGRLayer* target = gdal_->layers.at(static_cast<std::size_t>(layer));
  OGRFeature feature(target->GetLayerDefn());
  SetCells(feature, cells);
  feature.SetGeometry(geometry.get());
  Check(target->CreateFeature(&feature), name_ + ": " + what);
  return true;
}

void GeoPackageWriter::AddRow(int layer, Cells cells, const char* what) {
  OGRLayer* target = gdal_->layers.at(static_cast<std::size_t>(layer));
  OGRFeature feature(target->GetLayerDefn());
  SetCells(feature, cells);
  Check(target->CreateFeature(&feature), name_ + ": " + what);
}

void GeoPackageWriter::Finish() {
  Check(gdal_->dataset->CommitTransaction(), name_ + ": committing");
  gdal_->dataset->FlushCache();
  CPLErrorReset();
  gdal_->dataset.reset();
  if (CPLGetLastErrorType() >= CE_Failure) {
    throw GeoPackageError(name_ + ": cannot be written (" + std::string(CPLGetLastErrorMsg()) +
                          ")");
  }
}

}  // namespace gis
