/*
 * Loads one layer of a GDAL source into a MemTable and converts between the loaded layer's real
 * coordinates and longitude and latitude. LoadLayer runs a LayerReader once: the coordinate system
 * and field plans come first, then a single pass over the features fills the attribute cells and
 * gathers the raw geometries. Only then is the frame (resolution and origin) chosen from their
 * extent, and a second loop builds the geometries in table units. Oddities that do not stop the
 * load end up as warnings in the LoadedLayer, while failures leave as LoadError. ToLonLat and
 * FromLonLat later work through the GisConverter that the load attached to the table.
 */
#include "gis/LayerLoader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>

#include <cpl_string.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "gis/CrsResolver.h"
#include "gis/FieldPlan.h"
#include "gis/GdalSession.h"
#include "gis/GeometryReader.h"
#include "gis/GisConverter.h"
#include "memhost/MemTable.h"

namespace gis {

LoadedLayer::LoadedLayer() = default;
LoadedLayer::~LoadedLayer() = default;
LoadedLayer::LoadedLayer(LoadedLayer&&) noexcept = default;
LoadedLayer& LoadedLayer::operator=(LoadedLayer&&) noexcept = default;

namespace {

// OGR_L_GetNextFeature hands its feature to the caller, so each one is destroyed at the end of its
// turn of the reading loop, also when an exception leaves it.
struct FeatureDeleter {
  void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using Feature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, FeatureDeleter>;

// Text as a 32-bit integer, blanks around it allowed, saturating. An empty
// text is 0 and no fault; false for anything that is not an integer.
bool TextToInteger(const char* text, int64_t* value) {
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '\0') {
    *value = 0;
    return true;
  }
  // strtoll sets errno on overflow but never clears it, so an older ERANGE would otherwise
  // saturate a good number.
  errno = 0;
  char* end = nullptr;
  long long parsed = std::strtoll(text, &end, 10);
  if (end == text) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything left after the digits and blanks makes the text no integer: "12 " passes, "12a" and
  // "12.5" do not.
  if (*end != '\0') return false;
  // On ERANGE strtoll returns its own largest or smallest value, so the sign still tells which end
  // to clip to. "3000000000" becomes 2147483647 here; "-3000000000" fits 64 bits and is clipped by
  // the next check.
  if (errno == ERANGE || parsed > INT32_MAX) parsed = parsed < 0 ? INT32_MIN : INT32_MAX;
  if (parsed < INT32_MIN) parsed = INT32_MIN;
  *value = parsed;
  return true;
}

// Serves one load. It keeps references to the caller's source and options, so it must not outlive
// them.
class LayerReader {
 public:
  LayerReader(const std::string& source, const LayerOptions& options)
      : source_(source), options_(options) {}

  LoadedLayer Load() {
    OpenDataset dataset(source_);
    OGRLayerH layer = dataset.Layer(options_.layer);
    LoadedLayer loaded;
    loaded.source = source_;
    loaded.layerName = OGR_L_GetName(layer);
    loaded.driver = dataset.driverName();
    // Set before the first call of Fail, which prefixes its message with it.
    where_ = source_ + (options_.layer.empty() ? "" : " layer " + loaded.layerName);

    bool swapAxes = false;
    try {
      loaded.crs = LayerCrs(layer, options_.crs, &swapAxes);
    } catch (const std::runtime_error& e) {
      Fail(e.what());
    }
    // Zero means that no resolution was given. A NaN differs from zero, so it enters this check
    // and is refused along with negative and infinite values.
    if (options_.resolution != 0.0 &&
        !(std::isfinite(options_.resolution) && options_.resolution > 0.0)) {
      Fail("resolution must be a positive number");
    }
    std::vector<FieldPlan> plans = PlanFields(layer, options_, where_);
    IgnoreUnusedFields(layer, plans);

    // A frame made for the default resolution; the origin follows once the
    // extent of the geometries is known.
    auto table = std::make_unique<MemTable>();
    const GisCrs& crs = loaded.crs;
    // The record's text is short: the EPSG code or the name says which
    // system it is (the full definition stays in `loaded.crs`).
    std::string label = !crs.HasCrs() ? "Cartesian plane, metres"
                        : crs.epsg != 0 ? "EPSG:" + std::to_string(crs.epsg) + " " + crs.name
                                        : crs.name;
    table->SetCoordSys(crs.kind, crs.epsg, label.c_str());
    const char* geometryName = OGR_L_GetGeometryColumn(layer);
    // The geometry column is added first because the geometries are later set in column 0. Formats
    // without a named geometry column give an empty name here.
    table->AddColumn(geometryName != nullptr && *geometryName ? geometryName : "geometry",
                     ALLTYPE_GEOMETRY);
    for (FieldPlan& plan : plans) plan.column = table->AddColumn(plan.name.c_str(), plan.Type());
    // FALSE asks for the count only if it is cheap; a driver may answer -1. The number merely
    // sizes the reservation, and the reading loop does not depend on it.
    GIntBig expected = OGR_L_GetFeatureCount(layer, FALSE);
    if (expected > 0 && expected < (GIntBig{1} << 31)) {
      table->Reserve(static_cast<std::size_t>(expected));
    }
    GeometryReader geometries(swapAxes);
    ReadFeatures(layer, plans, &geometries, table.get(), &loaded.warnings);

    loaded.frame = ChooseFrame(geometries, crs, &loaded.warnings);
    table->SetFrame(loaded.frame);
    // Shape index and row number agree because ReadFeatures adds one shape for each row it
    // appends, even for a feature without geometry. A null from Build leaves that row's geometry
    // unset.
    for (std::size_t row = 0; row < geometries.size(); ++row) {
      VnGeometry* geometry = geometries.Build(row, loaded.frame);
      if (geometry != nullptr) table->SetGeometry(static_cast<uint32_t>(row), 0, geometry);
    }
    geometries.Clear();

    for (const FieldPlan& plan : plans) {
      if (plan.badValues == 0) continue;
      loaded.warnings.push_back(where_ + ": " + std::to_string(plan.badValues) + " values of " +
                                plan.sourceName + " are not numbers, read as 0");
    }
    geometries.AddWarnings(where_, &loaded.warnings);
    // Without a coordinate system no GisConverter is attached, and ToLonLat and FromLonLat look
    // for exactly that type.
    if (crs.HasCrs()) table->SetConverter(std::make_unique<GisConverter>(crs, loaded.frame));
    loaded.table = std::move(table);
    return loaded;
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const {
    throw LoadError(LoadError::Kind::kInput, where_ + ": " + message);
  }

  // Fields left out are not even read (much faster on wide layers).
  static void IgnoreUnusedFields(OGRLayerH layer, const std::vector<FieldPlan>& plans) {
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    int count = OGR_FD_GetFieldCount(definition);
    std::vector<bool> used(static_cast<std::size_t>(count), false);
    // The plan's source is the field's index in the layer definition, not its column in the table.
    for (const FieldPlan& plan : plans) used[static_cast<std::size_t>(plan.source)] = true;
    CPLStringList ignored;
    for (int i = 0; i < count; ++i) {
      if (!used[static_cast<std::size_t>(i)]) {
        ignored.AddString(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i)));
      }
    }
    ignored.AddString("OGR_STYLE");
    QuietGdalErrors quiet;
    OGR_L_SetIgnoredFields(layer, const_cast<const char**>(ignored.List()));
  }

  // Resolution and an origin in the middle of the layer's extent, so that a
  // wide layer (or one with coordinates in the millions) fits 32 bits.
  CartesianFrame ChooseFrame(const GeometryReader& geometries, const GisCrs& crs,
                             std::vector<std::string>* warnings) {
    CartesianFrame frame;
    bool chosenByUser = options_.resolution != 0.0;
    if (chosenByUser) {
      frame.resolution = options_.resolution;
    } else if (crs.IsGeographic()) {
      // Both defaults are divided by the size of the layer's unit, to give 1e-7 degree or one
      // millimetre in that unit. For a unit of 0.3048 metres, 0.001 / 0.3048 is about 0.00328
      // units.
      frame.resolution = 1e-7 / crs.degreesPerUnit;
    } else {
      frame.resolution = 0.001 / crs.metresPerUnit;
    }
    OGREnvelope extent;
    if (!geometries.Extent(&extent.MinX, &extent.MinY, &extent.MaxX, &extent.MaxY)) {
      return frame;  // no vertices: any origin will do
    }
    const double limit = 2147483647.0 * 0.999;
    // Each turn tries one resolution, and a turn that does not fit makes it ten times coarser. A
    // reach of 3,000,000 metres at 0.001 is 3e9 table units, too many; at 0.01 it is 3e8 and fits.
    for (;;) {
      // The origin is rounded to a multiple of 100,000 table units, so it must be worked out again
      // whenever the resolution changes. At 0.001 the step is 100, and a middle of 512345.6 gives
      // the origin 512300.
      double step = frame.resolution * 1e5;
      frame.origin.x = std::round((extent.MinX + extent.MaxX) / 2.0 / step) * step;
      frame.origin.y = std::round((extent.MinY + extent.MaxY) / 2.0 / step) * step;
      // Rounding moves the origin off the exact middle, so the distance to all four edges is
      // measured.
      double reach = std::max({extent.MaxX - frame.origin.x, frame.origin.x - extent.MinX,
                               extent.MaxY - frame.origin.y, frame.origin.y - extent.MinY});
      if (reach / frame.resolution <= limit) break;
      std::ostringstream message;
      message << "the layer's extent does not fit 32-bit table coordinates at resolution "
              << frame.resolution;
      // A resolution the user asked for is never changed silently; the load fails instead.
      if (chosenByUser) Fail(message.str() + "; choose a coarser resolution");
      frame.resolution *= 10.0;
      message << "; resolution raised to " << frame.resolution;
      warnings->push_back(where_ + ": " + message.str());
    }
    return frame;
  }

  void ReadFeatures(OGRLayerH layer, std::vector<FieldPlan>& plans, GeometryReader* geometries,
                    MemTable* table, std::vector<std::string>* warnings) {
    QuietGdalErrors quiet;
    OGR_L_ResetReading(layer);
    for (;;) {
      Feature feature(OGR_L_GetNextFeature(layer));
      if (!feature) break;
      uint32_t row = table->AppendRow();
      GIntBig fid = OGR_F_GetFID(feature.get());
      // A feature without an id of its own gets its row number.
      table->SetFid(row, fid != OGRNullFID ? fid : row);
      // The geometry still belongs to the feature, which is destroyed at the end of this turn, so
      // its coordinates have to be kept by then.
      geometries->Add(OGR_F_GetGeometryRef(feature.get()));
      for (FieldPlan& plan : plans) ReadField(feature.get(), row, &plan, table);
    }
    // GDAL skips features it cannot read and goes on; say so.
    std::string problem = quiet.LastMessage();
    // Only errors of class CE_Failure or worse are told, not GDAL's warnings. The rows read so far
    // are kept.
    if (CPLGetLastErrorType() >= CE_Failure && !problem.empty()) {
      warnings->push_back(where_ + ": GDAL reported while reading: " + problem);
    }
  }

  static void ReadField(OGRFeatureH feature, uint32_t row, FieldPlan* plan, MemTable* table) {
    bool present = OGR_F_IsFieldSetAndNotNull(feature, plan->source) != 0;
    switch (plan->read) {
      case FieldPlan::kInteger:
        table->SetInteger(row, plan->column,
                          present ? OGR_F_GetFieldAsInteger(feature, plan->source) : 0);
        break;
      case FieldPlan::kInteger64:
        table->SetInteger(row, plan->column,
                          present ? OGR_F_GetFieldAsInteger64(feature, plan->source) : 0);
        break;
      case FieldPlan::kDouble:
        // A missing double is not written at all, unlike missing integers and texts, which are
        // written as 0 and an empty text.
        if (present) table->SetDouble(row, plan->column, OGR_F_GetFieldAsDouble(feature, plan->source));
        break;
      case FieldPlan::kTextToInteger: {
        int64_t value = 0;
        // Missing and blank texts give 0 without being counted; only text that is not an integer
        // adds to badValues, which Load sums up in one warning per field.
        if (present && !TextToInteger(OGR_F_GetFieldAsString(feature, plan->source), &value)) {
          value = 0;
          ++plan->badValues;
        }
        table->SetInteger(row, plan->column, value);
        break;
      }
      case FieldPlan::kText:
        table->SetText(row, plan->column, present ? OGR_F_GetFieldAsString(feature, plan->source) : "");
        break;
    }
  }

  const std::string& source_;
  const LayerOptions& options_;
  std::string where_;
};

}  // namespace

LoadedLayer LoadLayer(const std::string& source, const LayerOptions& options) {
  try {
    return LayerReader(source, options).Load();
  } catch (const LoadError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw LoadError(LoadError::Kind::kInput, source + ": out of memory");
  } catch (const std::exception& e) {
    throw LoadError(LoadError::Kind::kInput, source + ": " + e.what());
  }
}

// Takes x and y in the layer's real coordinates, not in table units. False when there is no table,
// when its active converter is not a GisConverter, or when the conversion itself fails.
bool ToLonLat(const LoadedLayer& layer, double x, double y, double* lon, double* lat) {
  if (!layer.table) return false;
  auto* converter = dynamic_cast<GisConverter*>(&layer.table->activeConverter());
  if (converter == nullptr) return false;
  return converter->RealToLonLat(DPOINT{x, y}, lon, lat);
}

// The reverse of ToLonLat, with the same conditions; x and y are written only on success.
bool FromLonLat(const LoadedLayer& layer, double lon, double lat, double* x, double* y) {
  if (!layer.table) return false;
  auto* converter = dynamic_cast<GisConverter*>(&layer.table->activeConverter());
  if (converter == nullptr) return false;
  DPOINT real{0.0, 0.0};
  if (!converter->LonLatToReal(lon, lat, &real)) return false;
  *x = real.x;
  *y = real.y;
  return true;
}

}  // namespace gis
