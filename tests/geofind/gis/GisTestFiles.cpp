/*
 * Writes small input files for the GIS tests, either as raw text or as a layer through GDAL's C
 * API. A layer is built in a fixed order: dataset, reference system, fields, then features, whose
 * values follow the field order. Closing the dataset completes the file, so tests load it only
 * after the call returns.
 */
#include "tests/geofind/gis/GisTestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <gtest/gtest.h>

namespace gis_test {

void WriteText(const std::string& path, const std::string& text) {
  // Binary mode keeps line ends as given on every platform.
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

namespace {

OGRFieldType TypeOf(const std::string& name) {
  if (name == "Integer") return OFTInteger;
  if (name == "Integer64") return OFTInteger64;
  if (name == "Real") return OFTReal;
  // Any other type name, not just "String", becomes a text field.
  return OFTString;
}

}  // namespace

void WriteLayer(const std::string& driverName, const std::string& path, const std::string& layerName,
                const std::string& crs, const std::vector<FieldSpec>& fields,
                const std::vector<FeatureSpec>& features) {
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName(driverName.c_str());
  ASSERT_NE(driver, nullptr) << driverName;
  GDALDatasetH dataset = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(dataset, nullptr) << path;
  OGRSpatialReferenceH srs = nullptr;
  if (!crs.empty()) {
    srs = OSRNewSpatialReference(nullptr);
    EXPECT_EQ(OSRSetFromUserInput(srs, crs.c_str()), OGRERR_NONE) << crs;
    // EPSG:4326 officially puts latitude first; this keeps x as longitude, as in the tests' WKT.
    OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
  }
  OGRLayerH layer = GDALDatasetCreateLayer(dataset, layerName.c_str(), srs, wkbUnknown, nullptr);
  if (srs != nullptr) OSRDestroySpatialReference(srs);
  // Not an ASSERT, so that the dataset is still closed on failure.
  EXPECT_NE(layer, nullptr) << layerName;
  if (layer != nullptr) {
    for (const FieldSpec& spec : fields) {
      OGRFieldDefnH field = OGR_Fld_Create(spec.name.c_str(), TypeOf(spec.type));
      EXPECT_EQ(OGR_L_CreateField(layer, field, TRUE), OGRERR_NONE) << spec.name;
      OGR_Fld_Destroy(field);
    }
    for (const FeatureSpec& spec : features) {
      OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
      if (!spec.wkt.empty()) {
        OGRGeometryH geometry = nullptr;
        // The parser moves this pointer forward; the text itself stays unchanged.
        char* text = const_cast<char*>(spec.wkt.c_str());
        EXPECT_EQ(OGR_G_CreateFromWkt(&text, nullptr, &geometry), OGRERR_NONE) << spec.wkt;
        OGR_F_SetGeometryDirectly(feature, geometry);
      }
      for (std::size_t i = 0; i < spec.values.size(); ++i) {
        // An empty value is left unset and so reads back as null.
        if (!spec.values[i].empty()) {
          OGR_F_SetFieldString(feature, static_cast<int>(i), spec.values[i].c_str());
        }
      }
      EXPECT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
      OGR_F_Destroy(feature);
    }
  }
  GDALClose(dataset);
}

}  // namespace gis_test
