#include "geofind/gis/SourceInfo.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <cpl_string.h>
#include <ogr_api.h>

#include "find/FindRules.h"
#include "geofind/gis/ComponentStrings.h"
#include "geofind/gis/CrsResolver.h"
#include "geofind/gis/FieldPlan.h"
#include "geofind/gis/GdalSession.h"

namespace gis {

namespace {

// The beginning the component expects of the name of range column `i`
// (0..3: right side from/to, left side from/to), from its resource library.
std::string RangePrefix(uint32_t i) {
  return ComponentString(find_rules::kFirstRangeNameString + static_cast<int>(i));
}

bool IsInteger(int32_t type) { return type == ALLTYPE_LONG || type == ALLTYPE_INT64; }

bool BeginsWith(const std::string& name, const std::string& prefix) {
  return EQUALN(name.c_str(), prefix.c_str(), prefix.size());
}

// Upper case without '_', '-' and blanks: "L_F_ADD" and "lfadd" alike.
std::string Folded(const std::string& name) {
  std::string folded;
  for (unsigned char c : name) {
    if (c == '_' || c == '-' || c == ' ') continue;
    folded.push_back(static_cast<char>(std::toupper(c)));
  }
  return folded;
}

bool FoldedBegins(const std::string& folded, const char* prefix) {
  return folded.compare(0, std::strlen(prefix), prefix) == 0;
}

// Which address-range bound a field's name suggests: 0 right from, 1 right
// to, 2 left from, 3 left to, -1 none. Knows the layouts of TIGER
// (RFROMHN), of address-point style data (RFROMADD, R_F_ADD) and the
// spelled-out ones (FROMRIGHT, RIGHT_FROM). Type fields (TIGER's RFROMTYP)
// are no bounds.
int RangeRole(const std::string& name) {
  std::string f = Folded(name);
  if (f.find("TYP") != std::string::npos) return -1;
  const struct {
    const char* prefix;
    int role;
  } kPatterns[] = {
      {"RFROM", 0},     {"RTO", 1},      {"LFROM", 2},     {"LTO", 3},
      {"FROMRIGHT", 0}, {"TORIGHT", 1},  {"FROMLEFT", 2},  {"TOLEFT", 3},
      {"RIGHTFROM", 0}, {"RIGHTTO", 1},  {"LEFTFROM", 2},  {"LEFTTO", 3},
      {"RFADD", 0},     {"RTADD", 1},    {"LFADD", 2},     {"LTADD", 3},
  };
  for (const auto& pattern : kPatterns) {
    if (FoldedBegins(f, pattern.prefix)) return pattern.role;
  }
  return -1;
}

// How well a text field's name suggests a street name (higher is better,
// 0 not at all).
int NameScore(const std::string& name) {
  std::string f = Folded(name);
  if (f == "FULLNAME" || f == "NAME" || f == "STREETNAME" || f == "FULLSTNAME") return 3;
  if (f == "STREET" || f == "STNAME" || f == "NAMEFULL") return 2;
  if (FoldedBegins(f, "NAME") || f.find("STREET") != std::string::npos) return 1;
  return 0;
}

void CheckBinding(LayerSummary* summary) {
  const std::vector<ColumnSummary>& columns = summary->columns;
  if (columns.size() < find_rules::kAddressTableColumns) {
    summary->bindingProblem = "fewer than " + std::to_string(find_rules::kAddressTableColumns) +
                              " columns (geometry, name and four address ranges)";
    return;
  }
  for (uint32_t i = 0; i < find_rules::kRangeColumnCount; ++i) {
    const ColumnSummary& column = columns[find_rules::kFirstRangeColumn + i];
    if (!IsInteger(column.type)) {
      summary->bindingProblem = "column " + std::to_string(column.number) + " '" + column.name +
                                "' is not an integer column (type " +
                                std::to_string(column.type) + ")";
      return;
    }
    if (!BeginsWith(column.name, RangePrefix(i))) {
      summary->bindingProblem = "the name of column " + std::to_string(column.number) + " '" +
                                column.name + "' does not begin with " + RangePrefix(i);
      return;
    }
  }
  summary->bindsAsAddressTable = true;
}

// Fills the suggestion from every field of the layer (`all`), when four
// fields look like address ranges.
void Suggest(const std::vector<FieldPlan>& all, const std::vector<ColumnSummary>& current,
             LayerSummary* summary) {
  const FieldPlan* bounds[4] = {nullptr, nullptr, nullptr, nullptr};
  for (const FieldPlan& plan : all) {
    int role = RangeRole(plan.sourceName);
    if (role >= 0 && bounds[role] == nullptr) bounds[role] = &plan;
  }
  for (const FieldPlan* bound : bounds) {
    if (bound == nullptr) return;
  }
  // The name: the current column 1 when it is a text that is not a bound,
  // unless a field's name says "street name" more clearly.
  const FieldPlan* name = nullptr;
  int best = 0;
  for (const FieldPlan& plan : all) {
    if (plan.Type() != ALLTYPE_STRING || RangeRole(plan.sourceName) >= 0) continue;
    int score = NameScore(plan.sourceName);
    if (score > best) {
      best = score;
      name = &plan;
    }
  }
  if (name == nullptr && current.size() > 1 && current[1].type == ALLTYPE_STRING &&
      RangeRole(current[1].name) < 0) {
    for (const FieldPlan& plan : all) {
      if (EQUAL(plan.sourceName.c_str(), current[1].name.c_str())) name = &plan;
    }
  }
  for (const FieldPlan& plan : all) {
    if (name == nullptr && plan.Type() == ALLTYPE_STRING && RangeRole(plan.sourceName) < 0) {
      name = &plan;
    }
  }
  if (name == nullptr) return;

  summary->suggestedFields = {name->sourceName};
  for (uint32_t i = 0; i < find_rules::kRangeColumnCount; ++i) {
    const FieldPlan& bound = *bounds[i];
    summary->suggestedFields.push_back(bound.sourceName);
    if (!BeginsWith(bound.sourceName, RangePrefix(i))) {
      summary->suggestedRenames.emplace_back(bound.sourceName, RangePrefix(i));
    }
    if (!IsInteger(bound.Type())) summary->suggestedIntegerFields.push_back(bound.sourceName);
  }
  std::string text = "--fields " + CPLString(JoinNames(summary->suggestedFields)).replaceAll(", ", ",");
  for (const auto& rename : summary->suggestedRenames) {
    text += " --rename " + rename.first + "=" + rename.second;
  }
  if (!summary->suggestedIntegerFields.empty()) {
    text += " --integer-fields " +
            CPLString(JoinNames(summary->suggestedIntegerFields)).replaceAll(", ", ",");
  }
  summary->suggestion = text;
}

LayerSummary DescribeLayer(const std::string& where, OGRLayerH layer, const LayerOptions& options) {
  LayerSummary summary;
  summary.name = OGR_L_GetName(layer);
  summary.geometryType = OGRGeometryTypeToName(OGR_L_GetGeomType(layer));
  bool swapAxes = false;
  try {
    summary.crs = LayerCrs(layer, options.crs, &swapAxes);
  } catch (const std::runtime_error& e) {
    throw LoadError(LoadError::Kind::kInput, where + ": " + e.what());
  }
  {
    QuietGdalErrors quiet;
    summary.rows = OGR_L_GetFeatureCount(layer, TRUE);
    OGREnvelope extent;
    if (OGR_L_GetExtent(layer, &extent, TRUE) == OGRERR_NONE && std::isfinite(extent.MinX) &&
        std::isfinite(extent.MaxX) && std::isfinite(extent.MinY) && std::isfinite(extent.MaxY)) {
      summary.hasExtent = true;
      summary.minX = swapAxes ? extent.MinY : extent.MinX;
      summary.maxX = swapAxes ? extent.MaxY : extent.MaxX;
      summary.minY = swapAxes ? extent.MinX : extent.MinY;
      summary.maxY = swapAxes ? extent.MaxX : extent.MaxY;
    }
  }
  const char* geometryName = OGR_L_GetGeometryColumn(layer);
  summary.columns.push_back(ColumnSummary{
      0, geometryName != nullptr && *geometryName ? geometryName : "geometry", ALLTYPE_GEOMETRY,
      summary.geometryType});
  for (const FieldPlan& plan : PlanFields(layer, options, where)) {
    // The table keeps 35 bytes of a column name.
    summary.columns.push_back(
        ColumnSummary{plan.column, plan.name.substr(0, 35), plan.Type(), plan.gdalType});
  }
  CheckBinding(&summary);
  if (!summary.bindsAsAddressTable) {
    LayerOptions every;  // all fields, as the layer has them
    Suggest(PlanFields(layer, every, where), summary.columns, &summary);
  }
  return summary;
}

}  // namespace

SourceSummary DescribeSource(const std::string& path, const LayerOptions& options) {
  // GDAL prints what it cannot parse (a bad .prj, say); the load says it once.
  QuietGdalErrors quietLoad;
  OpenDataset dataset(path);
  SourceSummary summary;
  summary.source = path;
  summary.driver = dataset.driverName();
  if (!options.layer.empty()) {
    OGRLayerH layer = dataset.Layer(options.layer);
    summary.layers.push_back(DescribeLayer(path + " layer " + options.layer, layer, options));
    return summary;
  }
  int count = GDALDatasetGetLayerCount(dataset.get());
  for (int i = 0; i < count; ++i) {
    OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), i);
    summary.layers.push_back(
        DescribeLayer(path + " layer " + OGR_L_GetName(layer), layer, options));
  }
  return summary;
}

}  // namespace gis
