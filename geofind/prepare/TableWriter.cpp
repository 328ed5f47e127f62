#include "geofind/prepare/TableWriter.h"

#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace prepare {

namespace {

// Removes the half-written file unless it was handed over.
class PendingFile {
 public:
  explicit PendingFile(std::string path) : path_(std::move(path)) {}
  ~PendingFile() {
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  const std::string& path() const { return path_; }
  void Commit(const std::string& final) {
    std::error_code error;
    std::filesystem::rename(path_, final, error);
    if (error) throw WriteError(final + ": cannot be written (" + error.message() + ")");
    path_.clear();
  }

 private:
  std::string path_;
};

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
    throw WriteError(what + " failed (" + std::string(CPLGetLastErrorMsg()) + ")");
  }
}

OGRLayer* MakeLayer(GDALDataset& dataset, const char* name, OGRSpatialReference* srs,
                    OGRwkbGeometryType type,
                    const std::vector<std::pair<const char*, OGRFieldType>>& fields) {
  OGRLayer* layer = dataset.CreateLayer(name, srs, type, nullptr);
  if (layer == nullptr) throw WriteError(std::string("layer ") + name + " cannot be made");
  for (const auto& [field, kind] : fields) {
    OGRFieldDefn defn(field, kind);
    Check(layer->CreateField(&defn), std::string("field ") + field);
  }
  return layer;
}

OGRLineString Line(const std::vector<XY>& vertices) {
  OGRLineString line;
  line.setNumPoints(static_cast<int>(vertices.size()));
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    line.setPoint(static_cast<int>(i), vertices[i].x, vertices[i].y);
  }
  return line;
}

}  // namespace

std::string PartialTablePath(const std::string& path) {
  const std::filesystem::path target(path);
  return (target.parent_path() / ("." + target.stem().string() + ".partial.gpkg")).string();
}

std::string PartialReportPath(const std::string& path) { return path + ".part"; }

void WriteTable(const std::string& path, const std::string& crsWkt, const PreparedTable& table,
                const std::vector<AddressPoint>& points, const std::vector<RegionShape>& regions) {
  GDALAllRegister();
  const QuietErrors quiet;
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
  if (driver == nullptr) throw WriteError("GDAL has no GeoPackage driver");
  PendingFile pending(PartialTablePath(path));
  {
    std::error_code ignored;
    std::filesystem::remove(pending.path(), ignored);
  }
  std::unique_ptr<GDALDataset> dataset(
      driver->Create(pending.path().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset) {
    throw WriteError(path + ": cannot be created (" + std::string(CPLGetLastErrorMsg()) + ")");
  }
  std::unique_ptr<OGRSpatialReference> srs;
  if (!crsWkt.empty()) {
    srs = std::make_unique<OGRSpatialReference>();
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (srs->importFromWkt(crsWkt.c_str()) != OGRERR_NONE) srs.reset();
  }
  OGRLayer* streets = MakeLayer(*dataset, "streets", srs.get(), wkbLineString,
                                {{"NAME", OFTString},
                                 {"RFROM", OFTInteger},
                                 {"RTO", OFTInteger},
                                 {"LFROM", OFTInteger},
                                 {"LTO", OFTInteger},
                                 {"REGION", OFTString},
                                 {"SOURCE_IDS", OFTString},
                                 {"RPOINTS", OFTInteger},
                                 {"LPOINTS", OFTInteger},
                                 {"SCHEME", OFTString}});
  OGRLayer* addresses = MakeLayer(*dataset, "addresses", srs.get(), wkbPoint,
                                  {{"NUMBER", OFTString},
                                   {"STREET", OFTString},
                                   {"PLACE", OFTString},
                                   {"POSTCODE", OFTString},
                                   {"SEGMENT_FID", OFTInteger64},
                                   {"SIDE", OFTString},
                                   {"STATUS", OFTString}});
  OGRLayer* regionLayer =
      MakeLayer(*dataset, "regions", srs.get(), wkbMultiPolygon, {{"NAME", OFTString}});
  OGRLayer* measured = MakeLayer(*dataset, geocoder::kMeasuredLayer, nullptr, wkbNone,
                                 {{"KEY", OFTString}, {"VALUE", OFTReal}});

  Check(dataset->StartTransaction(), path + ": transaction");
  for (std::size_t i = 0; i < table.segments.size(); ++i) {
    const Segment& s = table.segments[i];
    OGRFeature feature(streets->GetLayerDefn());
    feature.SetFID(static_cast<GIntBig>(i + 1));
    feature.SetField("NAME", s.name.c_str());
    feature.SetField("RFROM", s.rightFrom);
    feature.SetField("RTO", s.rightTo);
    feature.SetField("LFROM", s.leftFrom);
    feature.SetField("LTO", s.leftTo);
    feature.SetField("REGION", s.region.c_str());
    feature.SetField("SOURCE_IDS", s.sourceIds.c_str());
    feature.SetField("RPOINTS", s.rightPoints);
    feature.SetField("LPOINTS", s.leftPoints);
    feature.SetField("SCHEME", std::string(geocoder::NameOf(s.scheme)).c_str());
    OGRLineString line = Line(s.vertices);
    feature.SetGeometry(&line);
    Check(streets->CreateFeature(&feature), path + ": writing a street");
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    const AddressPoint& p = points[i];
    const PointOutcome& outcome = table.outcomes[i];
    OGRFeature feature(addresses->GetLayerDefn());
    feature.SetField("NUMBER", p.number.c_str());
    feature.SetField("STREET", p.street.c_str());
    feature.SetField("PLACE", p.place.c_str());
    feature.SetField("POSTCODE", p.postcode.c_str());
    feature.SetField("SEGMENT_FID", static_cast<GIntBig>(outcome.segment));
    feature.SetField("SIDE", outcome.side == 0 ? "" : std::string(1, outcome.side).c_str());
    feature.SetField("STATUS", outcome.status.c_str());
    OGRPoint point(p.at.x, p.at.y);
    feature.SetGeometry(&point);
    Check(addresses->CreateFeature(&feature), path + ": writing an address point");
  }
  for (const RegionShape& region : regions) {
    OGRGeometry* read = nullptr;
    if (OGRGeometryFactory::createFromWkb(region.wkb.data(), nullptr, &read, region.wkb.size()) !=
        OGRERR_NONE) {
      continue;
    }
    std::unique_ptr<OGRGeometry> geometry(OGRGeometryFactory::forceToMultiPolygon(read));
    OGRFeature feature(regionLayer->GetLayerDefn());
    feature.SetField("NAME", region.name.c_str());
    feature.SetGeometry(geometry.get());
    Check(regionLayer->CreateFeature(&feature), path + ": writing a region");
  }
  if (table.offsets.points > 0) {
    const std::pair<const char*, double> rows[] = {{geocoder::kOffsetKey, table.offsets.all},
                                                   {geocoder::kRightOffsetKey, table.offsets.right},
                                                   {geocoder::kLeftOffsetKey, table.offsets.left}};
    for (const auto& [key, value] : rows) {
      OGRFeature feature(measured->GetLayerDefn());
      feature.SetField("KEY", key);
      feature.SetField("VALUE", value);
      Check(measured->CreateFeature(&feature), path + ": writing what was measured");
    }
  }
  Check(dataset->CommitTransaction(), path + ": committing");
  dataset->FlushCache();
  CPLErrorReset();
  dataset.reset();
  if (CPLGetLastErrorType() >= CE_Failure) {
    throw WriteError(path + ": cannot be written (" + std::string(CPLGetLastErrorMsg()) + ")");
  }
  pending.Commit(path);
}

void WriteReport(const std::string& path, const PreparedTable& table,
                 const std::vector<AddressPoint>& points) {
  const std::string partial = PartialReportPath(path);
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) throw WriteError(path + ": cannot be written");
    auto csv = [](const std::string& text) {
      if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
      std::string quoted = "\"";
      for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
      }
      return quoted + "\"";
    };
    out << "SOURCE_ID,NUMBER,STREET,PLACE,STATUS,SEGMENT_FID,SIDE\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
      const AddressPoint& p = points[i];
      const PointOutcome& o = table.outcomes[i];
      out << csv(p.sourceId) << ',' << csv(p.number) << ',' << csv(p.street) << ',' << csv(p.place)
          << ',' << csv(o.status) << ',' << o.segment << ','
          << (o.side == 0 ? std::string() : std::string(1, o.side)) << '\n';
    }
    out.flush();
    if (!out) {
      std::remove(partial.c_str());
      throw WriteError(path + ": writing failed");
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    throw WriteError(path + ": cannot be written");
  }
}

}  // namespace prepare
