/*
 * Reads one GDAL layer into an in-memory table, along with its coordinate system, frame and
 * warnings. A reader made for one load resolves the CRS, plans the columns and reads the features
 * in one pass, writing fields straight into rows while geometries wait in a buffer. Once the
 * extent is known it picks origin and resolution and builds the geometries in table units, so
 * buffer index and table row must stay in step. Two functions then convert points of a loaded
 * layer to and from longitude and latitude through the converter installed last.
 */
#include "geofind/gis/LayerLoader.h"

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

#include "geofind/gis/CrsResolver.h"
#include "geofind/gis/FieldPlan.h"
#include "geofind/gis/GdalSession.h"
#include "geofind/gis/GeometryReader.h"
#include "geofind/gis/GisConverter.h"
#include "geofind/gis/ShapefileCheck.h"
#include "memhost/MemTable.h"

namespace gis {

// Defined here, where MemTable is a complete type, as destroying or replacing the table requires.
LoadedLayer::LoadedLayer() = default;
LoadedLayer::~LoadedLayer() = default;
LoadedLayer::LoadedLayer(LoadedLayer&&) noexcept = default;
LoadedLayer& LoadedLayer::operator=(LoadedLayer&&) noexcept = default;

namespace {

// A GDAL feature must go back through OGR_F_Destroy, not delete. unique_ptr skips the call for a
// null handle, which is how the reading loop ends.
struct FeatureDeleter {
  void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using Feature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, FeatureDeleter>;

// Text as a 32-bit integer, blanks around it allowed, saturating. An empty
// text is 0 and no fault; false for anything that is not an integer.
bool TextToInteger(const char* text, int64_t* value) {
  while (*text == ' ' || *text == '\t') ++text;
  // Text of blanks only also ends here and counts as empty.
  if (*text == '\0') {
    *value = 0;
    return true;
  }
  // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would look
  // like one from this call.
  errno = 0;
  char* end = nullptr;
  long long parsed = std::strtoll(text, &end, 10);
  if (end == text) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Trailing characters other than blanks refuse the whole text: "12 " gives 12, "12a" and "3.5"
  // fail.
  if (*end != '\0') return false;
  // On ERANGE strtoll returns the largest or smallest long long, so the sign still tells which end
  // to saturate to: "3000000000" becomes 2147483647.
  if (errno == ERANGE || parsed > INT32_MAX) parsed = parsed < 0 ? INT32_MIN : INT32_MAX;
  if (parsed < INT32_MIN) parsed = INT32_MIN;
  *value = parsed;
  return true;
}

// Serves a single Load: the counters and message prefixes are members that are not reset, so a
// second layer needs a new reader.
class LayerReader {
 public:
  LayerReader(const std::string& source, const LayerOptions& options)
      : source_(source), options_(options) {}

  LoadedLayer Load() {
    // GDAL prints what it cannot parse (a bad .prj, say); the load says it once.
    QuietGdalErrors quietLoad;
    // The layer handle belongs to the dataset, which therefore has to stay open until the last
    // feature is read.
    OpenDataset dataset(source_);
    OGRLayerH layer = dataset.Layer(options_.layer);
    LoadedLayer loaded;
    loaded.source = source_;
    loaded.layerName = OGR_L_GetName(layer);
    loaded.driver = dataset.driverName();
    // Set before the first Fail, which puts it in front of its message.
    where_ = source_ + (options_.layer.empty() ? "" : " layer " + loaded.layerName);
    // Messages about one feature name its layer even when none was asked for.
    featureWhere_ = options_.layer.empty() ? "layer " + loaded.layerName + ", " : "";

    bool swapAxes = false;
    try {
      loaded.crs = LayerCrs(layer, options_.crs, &swapAxes);
    } catch (const std::runtime_error& e) {
      Fail(e.what());
    }
    // 0 asks for an automatic resolution. NaN compares unequal to 0, so it gets into this test and
    // is refused by isfinite.
    if (options_.resolution != 0.0 &&
        !(std::isfinite(options_.resolution) && options_.resolution > 0.0)) {
      Fail("resolution must be a positive number");
    }
    const std::string shp =
        loaded.driver == "ESRI Shapefile" ? ShapefilePath(source_, loaded.layerName) : "";
    if (!shp.empty()) {
      const std::string problem = ShapefileProblem(shp);
      if (!problem.empty()) throw LoadError(LoadError::Kind::kInput, problem);
      const std::string crsWarning = ShapefileCrsWarning(shp, loaded.crs.HasCrs());
      if (!crsWarning.empty()) loaded.warnings.push_back(crsWarning);
    }
    std::vector<FieldPlan> plans = PlanFields(layer, options_, where_);
    // Must follow PlanFields, whose plans say which source fields are still needed, and come
    // before the features are read.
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
    // The geometry column is added first and so is column 0, the index SetGeometry is given below.
    // The planned fields follow, each plan keeping its column number for ReadField.
    table->AddColumn(geometryName != nullptr && *geometryName ? geometryName : "geometry",
                     ALLTYPE_GEOMETRY);
    for (FieldPlan& plan : plans) plan.column = table->AddColumn(plan.name.c_str(), plan.Type());
    // FALSE tells GDAL not to scan the layer just to count it; the result is negative when the
    // number is not known cheaply. Then nothing is reserved and the completeness check below is
    // passed over.
    GIntBig expected = OGR_L_GetFeatureCount(layer, FALSE);
    if (expected > 0 && expected < (GIntBig{1} << 31)) {
      table->Reserve(static_cast<std::size_t>(expected));
    }
    GeometryReader geometries(swapAxes);
    const uint64_t seen = ReadFeatures(layer, crs, plans, &geometries, table.get(), &loaded.warnings);
    // `seen` includes features that were skipped on purpose, so a shortfall means that GDAL did
    // not hand some out.
    if (expected >= 0 && seen < static_cast<uint64_t>(expected)) {
      Fail("only " + std::to_string(seen) + " of its " + std::to_string(expected) +
           " features could be read; the file is damaged or cut short" +
           (gdalProblem_.empty() ? "" : " (" + gdalProblem_ + ")"));
    }

    // The frame needs the extent of all kept geometries, which is why they are built in a second
    // pass. Table, geometries and converter must all get this same frame, or stored units would
    // map back to other real points.
    loaded.frame = ChooseFrame(geometries, crs, &loaded.warnings);
    table->SetFrame(loaded.frame);
    for (std::size_t row = 0; row < geometries.size(); ++row) {
      VnGeometry* geometry = geometries.Build(row, loaded.frame);
      if (geometry != nullptr) table->SetGeometry(static_cast<uint32_t>(row), 0, geometry);
    }
    if (geometries.collapsedLines() > 0) {
      // A street that becomes a point would be placed anywhere along it.
      std::ostringstream message;
      // firstCollapsed is a row index, so GetFid turns it into the feature id a user can look up.
      message << geometries.collapsedLines() << " lines shrink to a point at resolution "
              << loaded.frame.resolution << ", coarser than the data needs (the first: "
              << featureWhere_ << "feature "
              << table->GetFid(static_cast<uint32_t>(geometries.firstCollapsed()))
              << "; a stray far-off vertex widens the extent, or give a finer --resolution)";
      Fail(message.str());
    }
    geometries.Clear();

    for (const FieldPlan& plan : plans) {
      if (plan.badValues == 0) continue;
      loaded.warnings.push_back(where_ + ": " + std::to_string(plan.badValues) + " values of " +
                                plan.sourceName + " are not numbers, read as 0");
    }
    geometries.AddWarnings(where_, &loaded.warnings);
    if (skippedInvalid_ > 0) {
      loaded.warnings.push_back(where_ + ": " + std::to_string(skippedInvalid_) +
                                " features with invalid coordinates were skipped");
    }
    if (degenerate_ > 0) {
      loaded.warnings.push_back(where_ + ": " + std::to_string(degenerate_) +
                                " lines with one vertex or of zero length were not loaded "
                                "(the first: " + featureWhere_ + "feature " +
                                std::to_string(firstDegenerate_) +
                                "; --strict refuses them)");
    }
    // Comes after the last warning is added, so that strict mode refuses the layer for any of
    // them, a raised resolution included.
    if (options_.strict && !loaded.warnings.empty()) {
      const std::string& first = loaded.warnings.front();
      throw LoadError(LoadError::Kind::kInput,
                      first + (loaded.warnings.size() > 1 ? " (and more; --strict)" : " (--strict)"));
    }
    // Without a CRS no GisConverter is installed, and ToLonLat and FromLonLat then return false
    // for the layer.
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
    // `source` is the field's index in the GDAL layer definition, unlike `column`, its index in
    // the table.
    for (const FieldPlan& plan : plans) used[static_cast<std::size_t>(plan.source)] = true;
    CPLStringList ignored;
    for (int i = 0; i < count; ++i) {
      if (!used[static_cast<std::size_t>(i)]) {
        ignored.AddString(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i)));
      }
    }
    // GDAL's special name for the feature style string, which is not read here either.
    ignored.AddString("OGR_STYLE");
    QuietGdalErrors quiet;
    OGR_L_SetIgnoredFields(layer, const_cast<const char**>(ignored.List()));
  }

  // Resolution and an origin in the middle of the layer's extent, so that a
  // wide layer (or one with coordinates in the millions) fits 32 bits.
  CartesianFrame ChooseFrame(const GeometryReader& geometries, const GisCrs& crs,
                             std::vector<std::string>* warnings) {
    CartesianFrame frame;
    // A resolution given by the user is used as it is or refused; only a default one may be
    // coarsened below.
    bool chosenByUser = options_.resolution != 0.0;
    if (chosenByUser) {
      frame.resolution = options_.resolution;
    } else if (crs.IsGeographic()) {
      // 1e-7 degree is about 11 mm along the equator. A half range of 180 degrees takes 1.8e9
      // units, which still fits an int32.
      frame.resolution = 1e-7 / crs.degreesPerUnit;
    } else {
      // One millimetre in the CRS's unit: for feet of 0.3048 m this is about 0.00328.
      frame.resolution = 0.001 / crs.metresPerUnit;
    }
    OGREnvelope extent;
    if (!geometries.Extent(&extent.MinX, &extent.MinY, &extent.MaxX, &extent.MaxY)) {
      return frame;  // no vertices: any origin will do
    }
    // Stays 0.1 % below the int32 maximum, leaving some two million units of room at either end.
    const double limit = 2147483647.0 * 0.999;
    for (;;) {
      // The origin is rounded to a multiple of 100000 table units. At 0.001 that is 100: an extent
      // from 2600010 to 2600530 has its middle at 2600270 and gets origin 2600300.
      double step = frame.resolution * 1e5;
      frame.origin.x = std::round((extent.MinX + extent.MaxX) / 2.0 / step) * step;
      frame.origin.y = std::round((extent.MinY + extent.MaxY) / 2.0 / step) * step;
      // Measured from the rounded origin, not the true middle, so it includes the shift by
      // rounding: in that example 290 on the west side against 230 on the east.
      double reach = std::max({extent.MaxX - frame.origin.x, frame.origin.x - extent.MinX,
                               extent.MaxY - frame.origin.y, frame.origin.y - extent.MinY});
      if (reach / frame.resolution <= limit) break;
      std::ostringstream message;
      message << "the layer's extent does not fit 32-bit table coordinates at resolution "
              << frame.resolution;
      if (chosenByUser) Fail(message.str() + "; choose a coarser resolution");
      // The next turn computes the origin anew, as its rounding step grows with the resolution. A
      // reach of 5000000 m needs 5e9 units at 0.001 and passes at 0.01 with 5e8. Each raise adds
      // its own warning.
      frame.resolution *= 10.0;
      message << "; resolution raised to " << frame.resolution;
      warnings->push_back(where_ + ": " + message.str());
    }
    return frame;
  }

  // Bounds no vertex of a sound layer leaves: longitude and latitude for a
  // geographic one, a billion metres out for a projected one, 1e15 units
  // for a plane of unknown units.
  struct Bounds {
    // Limits in the layer's own units. `what` completes the sentence "vertex (x, y) is ..." in the
    // error message.
    double minX, maxX, minY, maxY;
    std::string what;
  };
  static Bounds BoundsOf(const GisCrs& crs) {
    if (crs.IsGeographic()) {
      // Dividing turns degrees into the CRS's unit: with 0.9 degrees per unit, longitude may run
      // from -200 to 200.
      const double k = crs.degreesPerUnit;
      return {-180.0 / k, 180.0 / k, -90.0 / k, 90.0 / k,
              "outside longitude -180..180, latitude -90..90"};
    }
    const double far = crs.HasCrs() ? 1e9 / crs.metresPerUnit : 1e15;
    std::ostringstream what;
    what << "implausibly far out (beyond " << far << " units)";
    return {-far, far, -far, far, what.str()};
  }

  // Reads every feature into `table` and `geometries`; the number of
  // features GDAL handed out (skipped ones too).
  uint64_t ReadFeatures(OGRLayerH layer, const GisCrs& crs, std::vector<FieldPlan>& plans,
                        GeometryReader* geometries, MemTable* table,
                        std::vector<std::string>* warnings) {
    QuietGdalErrors quiet;
    OGR_L_ResetReading(layer);
    const Bounds bounds = BoundsOf(crs);
    uint64_t seen = 0;
    for (;;) {
      // Owns the feature for one turn of the loop. The geometry and strings taken from it belong
      // to it, so nothing may hold on to those pointers after the turn.
      Feature feature(OGR_L_GetNextFeature(layer));
      if (!feature) break;
      ++seen;
      const GIntBig fid = OGR_F_GetFID(feature.get());
      // For messages only: a feature without an id is shown by its zero-based position in the
      // source, skipped features included.
      const int64_t shownFid = fid != OGRNullFID ? fid : static_cast<int64_t>(seen - 1);
      geometries->Add(OGR_F_GetGeometryRef(feature.get()));
      double x = 0.0, y = 0.0;
      if (geometries->LastHasVertexOutside(bounds.minX, bounds.maxX, bounds.minY, bounds.maxY, &x,
                                           &y)) {
        // The geometry is already in the buffer but has no table row yet. It is taken out again so
        // that the next feature's buffer index equals its row.
        geometries->DropLast();
        if (options_.skipInvalid) {
          ++skippedInvalid_;
          continue;
        }
        std::ostringstream message;
        message << featureWhere_ << "feature " << shownFid << ": vertex (" << x << ", " << y << ") is "
                << (std::isfinite(x) && std::isfinite(y) ? bounds.what : "not a finite number");
        // Far beyond any longitude or latitude, the numbers are metres or
        // feet: the coordinate system is wrong, not the feature, and
        // leaving such features out would leave out all of them.
        if (crs.IsGeographic() && std::isfinite(x) && std::isfinite(y) &&
            (std::fabs(x * crs.degreesPerUnit) > 360.0 ||
             std::fabs(y * crs.degreesPerUnit) > 180.0)) {
          message << ": the numbers look projected, so the geographic coordinate system "
                  << (crs.name.empty() ? std::string("") : crs.name + " ")
                  << (options_.crs.empty() ? "of the file" : "given (" + options_.crs + ")")
                  << " looks wrong; give the data's own with --crs"
                  << (options_.crs.empty() ? "" : ", or leave --crs out to keep the file's");
        } else {
          message << " (--skip-invalid leaves such features out)";
        }
        Fail(message.str());
      }
      // Left out even without --skip-invalid; the count becomes a warning in Load, which --strict
      // turns into a failure.
      if (geometries->LastIsDegenerateLine()) {
        geometries->DropLast();
        if (degenerate_++ == 0) firstDegenerate_ = shownFid;
        continue;
      }
      // Reached only by features whose geometry stays in the buffer, which keeps rows and buffer
      // indexes equal.
      uint32_t row = table->AppendRow();
      table->SetFid(row, fid != OGRNullFID ? fid : row);
      for (FieldPlan& plan : plans) ReadField(feature.get(), row, &plan, table);
    }
    // GDAL skips features it cannot read and goes on; say so.
    std::string problem = quiet.LastMessage();
    // Only errors of class CE_Failure or worse are reported. The text is also kept for Load, which
    // adds it to its message when features are missing.
    if (CPLGetLastErrorType() >= CE_Failure && !problem.empty()) {
      gdalProblem_ = problem;
      warnings->push_back(where_ + ": GDAL reported while reading: " + problem);
    }
    return seen;
  }

  // Copies one field by the way its plan reads it. An unset or null integer becomes 0 and such a
  // text becomes empty.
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
        // Unlike the other kinds, an absent number is not written, so the cell keeps the state
        // AppendRow gave it.
        if (present) table->SetDouble(row, plan->column, OGR_F_GetFieldAsDouble(feature, plan->source));
        break;
      case FieldPlan::kTextToInteger: {
        int64_t value = 0;
        if (present && !TextToInteger(OGR_F_GetFieldAsString(feature, plan->source), &value)) {
          value = 0;
          // Counted per field; Load gives one warning with the total instead of one for each
          // value.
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

  // References, not copies: the caller's source and options must outlive the reader, as they do
  // within LoadLayer.
  const std::string& source_;
  const LayerOptions& options_;
  std::string where_;
  std::string featureWhere_;  // "layer L, " when where_ does not name it
  std::string gdalProblem_;
  uint64_t skippedInvalid_ = 0;
  uint64_t degenerate_ = 0;
  int64_t firstDegenerate_ = 0;
};

}  // namespace

// Passes a LoadError on unchanged, with its kind, and turns other standard exceptions into one of
// kind kInput that names the source. bad_alloc has to be caught before its base class
// std::exception to get its own wording.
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

bool ToLonLat(const LoadedLayer& layer, double x, double y, double* lon, double* lat) {
  if (!layer.table) return false;
  // The pointer form of dynamic_cast yields null for any other converter instead of throwing.
  auto* converter = dynamic_cast<GisConverter*>(&layer.table->activeConverter());
  if (converter == nullptr) return false;
  return converter->RealToLonLat(DPOINT{x, y}, lon, lat);
}

// The reverse of ToLonLat; x and y are written only on success.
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
