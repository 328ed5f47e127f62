#include "geofind/cli/web/SearchGeoJson.h"

#include <cstdio>

#include "geofind/session/ResultJson.h"
#include "geofind/mapview/TableGeometry.h"
#include "memhost/MemTable.h"

namespace geofind::web {

namespace {

using Json = nlohmann::ordered_json;

Json PointGeometry(const std::optional<geocoder::Point>& lonlat) {
  if (!lonlat) return nullptr;
  Json geometry;
  geometry["type"] = "Point";
  geometry["coordinates"] = Json::array({lonlat->x, lonlat->y});
  return geometry;
}

Json Coordinate(const std::optional<geocoder::Point>& point, bool x) {
  if (!point) return nullptr;
  return x ? point->x : point->y;
}

Json FieldsOf(const std::optional<geocoder::RowData>& row) {
  if (!row) return nullptr;
  return geocoder::RowJson(*row)["fields"];
}

// Where a candidate's row lies: its representative point, in the table's
// real coordinates; unset for a candidate without a row or geometry.
std::optional<geocoder::Point> CandidatePoint(const geocoder::Locator& locator,
                                              const geocoder::Candidate& candidate) {
  if (!candidate.row) return std::nullopt;
  MemTable& table = *locator.table().table;
  const VnGeometry* geometry = table.GetGeometry(candidate.row->rowIndex, mapview::kGeometryColumn);
  CoordConverter* converter = mapview::ConverterOf(table);
  if (geometry == nullptr || converter == nullptr || geometry->GetType() == eObjNone) {
    return std::nullopt;
  }
  const mapview::RealPoint real = mapview::ToReal(*converter, geometry->GetRepresentativePoint());
  return geocoder::Point{real.x, real.y};
}

Json ResultFeature(const geocoder::Locator& locator, const geocoder::FindResult& r) {
  Json properties;
  properties["role"] = "result";
  properties["found"] = r.found;
  properties["code"] = r.code;
  properties["nameResult"] = r.nameResult;
  properties["locationResult"] = r.locationResult;
  properties["regionResult"] = r.regionResult;
  // Only a found result has a point, a row and a name.
  properties["x"] = Coordinate(r.point, true);
  properties["y"] = Coordinate(r.point, false);
  properties["lon"] = Coordinate(r.lonlat, true);
  properties["lat"] = Coordinate(r.lonlat, false);
  properties["fid"] = r.row ? Json(r.row->fid) : Json(nullptr);
  properties["name"] = r.row ? Json(RowName(locator, *r.row)) : Json(nullptr);
  properties["exact"] = r.exact;
  properties["normalized"] = r.normalized;
  properties["numberOutOfRange"] = r.numberOutOfRange;
  properties["noIntersection"] = r.noIntersection;
  properties["ambiguous"] = r.ambiguous;
  properties["reason"] = r.reason;
  properties["fields"] = FieldsOf(r.row);
  // What the typed front end read and corrected; absent with --literal.
  if (r.typed) {
    properties["guess"] = r.guess;
    properties["typed"] = geocoder::TypedJson(*r.typed);
    Json corrections = Json::array();
    for (const geocoder::Correction& c : r.corrections) {
      corrections.push_back(Json{{"kind", std::string(geocoder::NameOf(c.kind))}, {"before", c.before}, {"after", c.after}});
    }
    properties["corrections"] = std::move(corrections);
  }
  Json feature;
  feature["type"] = "Feature";
  feature["geometry"] = PointGeometry(r.lonlat);
  feature["properties"] = std::move(properties);
  return feature;
}

Json CandidateFeature(const geocoder::Locator& locator, const geocoder::Candidate& candidate,
                      int rank) {
  const std::optional<geocoder::Point> point = CandidatePoint(locator, candidate);
  const std::optional<geocoder::Point> lonlat =
      point ? locator.LonLatOf(*point) : std::optional<geocoder::Point>();
  Json properties;
  properties["role"] = "candidate";
  properties["rank"] = rank;
  properties["name"] = candidate.name;
  properties["score"] = candidate.score;
  properties["x"] = Coordinate(point, true);
  properties["y"] = Coordinate(point, false);
  properties["lon"] = Coordinate(lonlat, true);
  properties["lat"] = Coordinate(lonlat, false);
  properties["fid"] = candidate.row ? Json(candidate.row->fid) : Json(nullptr);
  properties["fields"] = FieldsOf(candidate.row);
  Json feature;
  feature["type"] = "Feature";
  feature["geometry"] = PointGeometry(lonlat);
  feature["properties"] = std::move(properties);
  return feature;
}

std::string FieldText(const geocoder::FieldValue& value) {
  if (const auto* integer = std::get_if<int64_t>(&value)) return std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&value)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", *real);
    return text;
  }
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return "";
}

}  // namespace

std::string RowName(const geocoder::Locator& locator, const geocoder::RowData& row) {
  const uint32_t column = locator.nameColumn();
  if (column < 1 || column > row.fields.size()) return "";
  return FieldText(row.fields[column - 1].second);
}

Json SearchCollection(const geocoder::Locator& locator, const SearchQuery& query,
                      const geocoder::FindResult& result) {
  Json features = Json::array();
  features.push_back(ResultFeature(locator, result));
  int rank = 1;
  for (const geocoder::Candidate& candidate : result.candidates) {
    features.push_back(CandidateFeature(locator, candidate, rank++));
  }
  Json queryJson;
  queryJson["text"] = query.text;
  queryJson["region"] = query.region ? Json(*query.region) : Json(nullptr);
  Json collection;
  collection["type"] = "FeatureCollection";
  collection["query"] = std::move(queryJson);
  collection["found"] = result.found;
  collection["code"] = result.code;
  collection["features"] = std::move(features);
  return collection;
}

}  // namespace geofind::web
