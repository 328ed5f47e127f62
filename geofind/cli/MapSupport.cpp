/*
 * Translates the geocoding session's types into those of the drawing library and writes the
 * finished files. MapCrsOf and TableViewOf describe loaded layers, OutcomeOf gathers what is shown
 * of one find, and BatchMapOutput collects batch rows until Write makes their page. Table views
 * point to the session's tables without owning them, so the session has to outlive their use.
 * Content is first written through WriteUncommitted and takes its place only on Commit.
 */
#include "geofind/cli/MapSupport.h"

#include <cstdio>

#include "geofind/session/Precision.h"
#include "geofind/session/SearchedText.h"
#include "memhost/MemTable.h"

namespace geofind {

// A measure that is zero or negative counts as unknown and leaves the default of MapCrs in place.
// A layer that is neither geographic nor projected passes on only its name.
mapview::MapCrs MapCrsOf(const GisCrs& crs) {
  mapview::MapCrs map;
  map.name = crs.name;
  if (crs.kind == eCoordKindGeographic) {
    map.kind = mapview::MapCrs::Kind::kGeographic;
    if (crs.degreesPerUnit > 0.0) map.degreesPerUnit = crs.degreesPerUnit;
    // The axis and the flattening are taken together, so that two ellipsoids are never mixed. Only
    // the axis is tested, because a flattening of 0 is valid: it describes a sphere.
    if (crs.semiMajor > 0.0) {
      map.semiMajor = crs.semiMajor;
      map.flattening = crs.flattening;
    }
  } else if (crs.kind == eCoordKindProjected && crs.metresPerUnit > 0.0) {
    map.metresPerUnit = crs.metresPerUnit;
  }
  return map;
}

mapview::TableView TableViewOf(const gis::LoadedLayer& layer, uint32_t nameColumn) {
  mapview::TableView view;
  view.table = layer.table.get();
  view.nameColumn = nameColumn;
  view.crs = MapCrsOf(layer.crs);
  // The layer is named only when it has a name, as in "roads.gpkg, layer streets".
  view.name = layer.source + (layer.layerName.empty() ? "" : ", layer " + layer.layerName);
  return view;
}

namespace {

// A value that is not an integer, a real or a text gives an empty string. Reals print with up to
// ten significant digits and no trailing zeros: 0.5 stays 0.5, where std::to_string would give
// 0.500000.
std::string FieldText(const geocoder::FieldValue& value) {
  if (const int64_t* integer = std::get_if<int64_t>(&value)) return std::to_string(*integer);
  if (const double* real = std::get_if<double>(&value)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", *real);
    return text;
  }
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  return "";
}

}  // namespace

mapview::FindOutcome OutcomeOf(geocoder::Locator& locator, const geocoder::FindResult& result,
                               const std::string& text, const std::string& region) {
  mapview::FindOutcome outcome;
  outcome.searchText = text;
  outcome.regionText = region;
  outcome.reason = result.reason;
  outcome.precision = std::string(geocoder::NameOf(result.precision));
  // The find result is not asked for the street; the text is parsed again, with the session's own
  // setting for a number after the name, so that it is split as that setting says.
  outcome.street =
      geocoder::ParseSearchedText(text, locator.settings().numberAfterName).street;
  outcome.code = result.code;
  outcome.nameResult = result.nameResult;
  outcome.locationResult = result.locationResult;
  outcome.regionResult = result.regionResult;
  outcome.found = result.found;
  outcome.addressColumns = locator.hasAddressColumns();
  if (result.point) outcome.point = mapview::RealPoint{result.point->x, result.point->y};
  if (result.row) {
    outcome.row = result.row->rowIndex;
    // The fid goes in front of the layer's columns as one more text field.
    outcome.fields.emplace_back("fid", std::to_string(result.row->fid));
    for (const auto& field : result.row->fields)
      outcome.fields.emplace_back(field.first, FieldText(field.second));
  }
  for (const geocoder::Candidate& candidate : result.candidates) {
    mapview::FindOutcome::Candidate mark{candidate.name, candidate.score, std::nullopt};
    // A candidate without a row keeps an empty row but is still listed with its name and score.
    if (candidate.row) mark.row = candidate.row->rowIndex;
    outcome.candidates.push_back(std::move(mark));
  }
  const geocoder::SettingValues settings = locator.settings();
  // The values are matched by position, so their order has to follow the members of the outcome's
  // settings.
  outcome.settings = {settings.inset, settings.insetIsDistance, settings.insetUnits,
                      settings.offset, settings.offsetUnits};
  return outcome;
}

std::unique_ptr<AtomicOutput> WriteUncommitted(const std::string& path,
                                               const std::string& content) {
  auto file = std::make_unique<AtomicOutput>(path, AtomicOutput::Side::kScratch);
  file->Write(content);
  // Flushed before the file is handed back, so that buffered content is written out before a
  // caller commits this file or another one.
  file->Flush();
  return file;
}

void WriteTextFile(const std::string& path, const std::string& content) {
  WriteUncommitted(path, content)->Commit();
}

BatchMapOutput::BatchMapOutput(const geocoder::Locator& locator, std::string path,
                               std::string title)
    : map_(MapCrsOf(locator.table().crs), locator.hasAddressColumns()),
      path_(std::move(path)),
      title_(std::move(title)) {
  map_.SetBackground(TableViewOf(locator.table(), 1));
}

// Reduces a row to what the page shows; a row without a point is added too, with its point left
// unset.
void BatchMapOutput::Add(const BatchRowResult& row) {
  const geocoder::FindResult& r = row.result;
  mapview::BatchRow mark;
  mark.found = r.found;
  mark.code = r.code;
  mark.nameResult = r.nameResult;
  mark.locationResult = r.locationResult;
  mark.regionResult = r.regionResult;
  if (r.point) mark.point = mapview::RealPoint{r.point->x, r.point->y};
  mark.line = row.line;
  mark.text = row.text;
  // A bad row shows the problem with its input; the other rows show the reason the search gave.
  mark.reason = row.bad ? row.problem : r.reason;
  mark.precision = std::string(geocoder::NameOf(r.precision));
  map_.Add(mark);
}

// Left uncommitted so that the caller decides when the page takes its place.
std::unique_ptr<AtomicOutput> BatchMapOutput::Write() const {
  return WriteUncommitted(path_, map_.Page(title_));
}

}  // namespace geofind
