// The GeoPackage writer puts its rows in with its own statements: what GDAL
// reads back is what was given (values, fids, geometries, counts, extents),
// and each geometry is stored byte for byte as GDAL stores the same one.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geofind/gis/GeoPackageWriter.h"
#include "tests/geofind/gis/GisTestFiles.h"

namespace gis {
namespace {

// Both the writer and GDAL's own file get this one definition. A GeoPackage geometry carries the
// id of its reference system in its header, so the byte comparison needs the same system on both
// sides.
constexpr const char* kWgs84 =
    "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433],AUTHORITY[\"EPSG\",\"4326\"]]";

// Null when GDAL cannot open the file; the caller has to check. Registering the drivers again on a
// later call does no harm.
std::unique_ptr<GDALDataset> Open(const std::string& file) {
  GDALAllRegister();
  return std::unique_ptr<GDALDataset>(static_cast<GDALDataset*>(
      GDALOpenEx(file.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
}

// The first column of each result row as text, or an empty list when the statement gives no result
// set. Each feature belongs to the caller and is destroyed here, and the result set goes back to
// the dataset that made it.
std::vector<std::string> Column(GDALDataset& dataset, const std::string& sql) {
  std::vector<std::string> values;
  OGRLayer* result = dataset.ExecuteSQL(sql.c_str(), nullptr, nullptr);
  if (result == nullptr) return values;
  while (OGRFeature* row = result->GetNextFeature()) {
    values.emplace_back(row->GetFieldAsString(0));
    OGRFeature::DestroyFeature(row);
  }
  dataset.ReleaseResultSet(result);
  return values;
}

// A square ring as polygon WKB (little-endian).
std::vector<unsigned char> SquareWkb(double x, double y, double side) {
  OGRPolygon polygon;
  OGRLinearRing ring;
  ring.addPoint(x, y);
  ring.addPoint(x + side, y);
  ring.addPoint(x + side, y + side);
  ring.addPoint(x, y + side);
  // The first point again, since a polygon ring in WKB has to be closed.
  ring.addPoint(x, y);
  polygon.addRing(&ring);
  // exportToWkb writes into memory the caller provides, so the buffer needs its full size first: 9
  // bytes of polygon header, 4 for the point count and 5 points of 16 bytes, 93 in all.
  std::vector<unsigned char> wkb(static_cast<std::size_t>(polygon.WkbSize()));
  polygon.exportToWkb(wkbNDR, wkb.data());
  return wkb;
}

TEST(GeoPackageWriter, RowsReadBackAsWrittenAndGeometriesAsGdalStoresThem) {
  gis_test::TempDir dir;
  const std::string ours = dir.Path("ours.gpkg"), gdals = dir.Path("gdal.gpkg");
  const std::vector<XY> line = {{9.5, 47.1}, {9.5001, 47.1002}, {9.4999, 47.1003}};
  const XY point{9.52000001, 47.12345678};
  const std::vector<unsigned char> square = SquareWkb(9.4, 47.0, 0.25);
  {
    GeoPackageWriter writer(ours, ours, kWgs84);
    const int lines = writer.AddLayer("lines", GeoPackageWriter::Shape::kLineString,
                                      {{"NAME", FieldKind::kText}, {"N", FieldKind::kInteger}});
    const int points = writer.AddLayer("points", GeoPackageWriter::Shape::kPoint,
                                       {{"NAME", FieldKind::kText}, {"V", FieldKind::kReal}});
    const int areas = writer.AddLayer("areas", GeoPackageWriter::Shape::kMultiPolygon,
                                      {{"NAME", FieldKind::kText}});
    const int rows = writer.AddLayer("rows", GeoPackageWriter::Shape::kNone,
                                     {{"KEY", FieldKind::kText}, {"BIG", FieldKind::kInteger64}});
    writer.AddLayer("unused", GeoPackageWriter::Shape::kPoint, {{"NAME", FieldKind::kText}});
    // Rows are taken only after Begin and layers only before it; a call on the wrong side throws.
    // The feature counts checked later show that the refused rows left nothing behind.
    EXPECT_THROW(writer.AddPoint(points, {"early"}, point, "a point"), GeoPackageError);
    writer.Begin();
    EXPECT_THROW(writer.AddLayer("late", GeoPackageWriter::Shape::kNone, {}), GeoPackageError);
    // A point does not fit a line layer, so the shape is checked against the layer given.
    EXPECT_THROW(writer.AddPoint(lines, {"x"}, point, "a point"), GeoPackageError);
    // Lines carry the caller's fids, here 7 and 9 with a gap, while the points get 1 and 2 by
    // themselves. The quotes in the name must come back unchanged.
    writer.AddLine(lines, 7, {"Main \"Street\"", int64_t{12}}, line, "a line");
    writer.AddLine(lines, 9, {"", int64_t{-3}}, {{9.6, 47.2}, {9.61, 47.21}}, "a line");
    writer.AddPoint(points, {"Ä'ß", 0.5}, point, "a point");
    writer.AddPoint(points, {"short"}, {9.53, 47.13}, "a point");  // V left empty
    // A plain polygon is accepted for a multi-polygon layer and reads back as a MULTIPOLYGON of
    // one part. Bytes that are no WKB give false instead of an exception, and no row.
    EXPECT_TRUE(writer.AddMultiPolygon(areas, {"square"}, square, "an area"));
    EXPECT_FALSE(writer.AddMultiPolygon(areas, {"broken"}, {1, 2, 3}, "an area"));
    // 5000000000 is beyond the 32-bit limit of 2147483647, so a column cut to 32 bits would show.
    writer.AddRow(rows, {"key", int64_t{5000000000}}, "a row");
    writer.Finish();
  }
  {
    // A fid given twice: refused when its rows go in, at the latest by Finish.
    const std::string twice = dir.Path("twice.gpkg");
    GeoPackageWriter writer(twice, twice, kWgs84);
    const int lines = writer.AddLayer("lines", GeoPackageWriter::Shape::kLineString,
                                      {{"NAME", FieldKind::kText}});
    writer.Begin();
    writer.AddLine(lines, 7, {"first"}, line, "writing a line");
    // The try spans both calls because either may report the duplicate. The failure line is
    // reached only when neither throws.
    try {
      writer.AddLine(lines, 7, {"again"}, line, "writing a line");
      writer.Finish();
      ADD_FAILURE() << "a fid twice was taken";
    } catch (const GeoPackageError& e) {
      // The message is put together from the file, the action text passed to AddLine and the start
      // of SQLite's own complaint about the UNIQUE constraint.
      EXPECT_NE(std::string(e.what()).find(twice + ": writing a line failed (UNIQUE"),
                std::string::npos)
          << e.what();
    }
  }
  {
    // The same features through GDAL's own writing.
    GDALAllRegister();
    std::unique_ptr<GDALDataset> dataset(GetGDALDriverManager()->GetDriverByName("GPKG")->Create(
        gdals.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(dataset);
    OGRSpatialReference srs;
    srs.importFromWkt(kWgs84);
    OGRLayer* lines = dataset->CreateLayer("lines", &srs, wkbLineString, nullptr);
    OGRLayer* points = dataset->CreateLayer("points", &srs, wkbPoint, nullptr);
    OGRLayer* areas = dataset->CreateLayer("areas", &srs, wkbMultiPolygon, nullptr);
    OGRLineString l;
    for (const XY& v : line) l.addPoint(v.x, v.y);
    // Only geometries are set on these features, since the comparison with this file covers just
    // the stored geometry and the extent of the areas.
    OGRFeature f1(lines->GetLayerDefn());
    f1.SetGeometry(&l);
    ASSERT_EQ(lines->CreateFeature(&f1), OGRERR_NONE);
    OGRPoint p(point.x, point.y);
    OGRFeature f2(points->GetLayerDefn());
    f2.SetGeometry(&p);
    ASSERT_EQ(points->CreateFeature(&f2), OGRERR_NONE);
    OGRGeometry* read = nullptr;
    OGRGeometryFactory::createFromWkb(square.data(), nullptr, &read, square.size());
    OGRFeature f3(areas->GetLayerDefn());
    // forceToMultiPolygon takes over the geometry it is given, and SetGeometryDirectly passes the
    // result to the feature, so nothing is freed here. SetGeometry above copies instead, which
    // suits the local line and point.
    f3.SetGeometryDirectly(OGRGeometryFactory::forceToMultiPolygon(read));
    ASSERT_EQ(areas->CreateFeature(&f3), OGRERR_NONE);
  }
  std::unique_ptr<GDALDataset> written = Open(ours), reference = Open(gdals);
  ASSERT_TRUE(written && reference);
  for (const char* table : {"lines", "points", "areas"}) {
    SCOPED_TRACE(table);
    // The fids differ between the files (7 here, 1 in GDAL's for the line), so the first row is
    // taken instead of a fid. hex() turns the blob into comparable text.
    const std::string first = std::string("SELECT hex(geom) FROM ") + table + " LIMIT 1";
    EXPECT_EQ(Column(*written, first), Column(*reference, first));
    OGREnvelope a, b;
    // FALSE asks GDAL not to scan the features for the extent, so the file itself has to supply
    // it.
    ASSERT_EQ(written->GetLayerByName(table)->GetExtent(&a, FALSE), OGRERR_NONE);
    ASSERT_EQ(reference->GetLayerByName(table)->GetExtent(&b, FALSE), OGRERR_NONE);
    if (std::string(table) == "areas") {  // the others hold a second feature
      EXPECT_EQ(std::vector<double>({a.MinX, a.MaxX, a.MinY, a.MaxY}),
                std::vector<double>({b.MinX, b.MaxX, b.MinY, b.MaxY}));
    }
  }
  OGREnvelope points;
  ASSERT_EQ(written->GetLayerByName("points")->GetExtent(&points, FALSE), OGRERR_NONE);
  // The extent must span both points, and it is compared exactly, without a tolerance.
  EXPECT_EQ(std::vector<double>({points.MinX, points.MaxX, points.MinY, points.MaxY}),
            std::vector<double>({point.x, 9.53, point.y, 47.13}));
  struct Expected {
    const char* layer;
    int64_t features;
    std::vector<std::string> rows;  // fid, fields, WKT
  };
  // An empty text stays empty ("9||-3"), while a value not given reads "(null)" (V of "short"). A
  // row without geometry ends at its last bar, and a layer without rows must still exist.
  const Expected expected[] = {
      {"lines",
       2,
       {"7|Main \"Street\"|12|LINESTRING (9.5 47.1,9.5001 47.1002,9.4999 47.1003)",
        "9||-3|LINESTRING (9.6 47.2,9.61 47.21)"}},
      {"points", 2, {"1|Ä'ß|0.5|POINT (9.52000001 47.12345678)", "2|short|(null)|POINT (9.53 47.13)"}},
      {"areas", 1, {"1|square|MULTIPOLYGON (((9.4 47.0,9.65 47.0,9.65 47.25,9.4 47.25,9.4 47.0)))"}},
      {"rows", 1, {"1|key|5000000000|"}},
      {"unused", 0, {}},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.layer);
    OGRLayer* layer = written->GetLayerByName(e.layer);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetFeatureCount(FALSE), e.features);
    std::vector<std::string> rows;
    layer->ResetReading();
    while (OGRFeature* f = layer->GetNextFeature()) {
      std::string row = std::to_string(f->GetFID());
      for (int i = 0; i < f->GetFieldCount(); ++i) {
        row += "|" + std::string(f->IsFieldNull(i) || !f->IsFieldSet(i) ? "(null)"
                                                                         : f->GetFieldAsString(i));
      }
      row += "|";
      if (f->GetGeometryRef() != nullptr) {
        // GDAL allocates the WKT text, so it is released with GDAL's own CPLFree.
        char* wkt = nullptr;
        f->GetGeometryRef()->exportToWkt(&wkt);
        row += wkt;
        CPLFree(wkt);
      }
      rows.push_back(row);
      OGRFeature::DestroyFeature(f);
    }
    EXPECT_EQ(rows, e.rows);
  }
  // Counting triggers are back: GDAL's next feature counts.
  EXPECT_EQ(Column(*written, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND "
                             "name LIKE 'trigger_%_feature_count_points'"),
            std::vector<std::string>{"2"});
}

}  // namespace
}  // namespace gis
