#include "geofind/cli/web/SearchGeoJson.h"

#include <cctype>
#include <cstdio>
#include <set>

#include "geofind/session/ResultJson.h"
#include "geofind/mapview/TableGeometry.h"
#include "memhost/MemTable.h"
#include "geofind/cli/web/SearchAreaFilter.h"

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

std::optional<GeoPoint> GeoOf(const std::optional<geocoder::Point>& lonlat) {
  if (!lonlat) return std::nullopt;
  return GeoPoint{lonlat->x, lonlat->y};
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

// The outcome of the find: the codes, the predicates, the reason and the
// typed reading, as geofind find's JSON names them.
void AddOutcome(const geocoder::FindResult& r, Json& json) {
  json["found"] = r.found;
  json["code"] = r.code;
  json["nameResult"] = r.nameResult;
  json["locationResult"] = r.locationResult;
  json["regionResult"] = r.regionResult;
  json["exact"] = r.exact;
  json["normalized"] = r.normalized;
  json["numberOutOfRange"] = r.numberOutOfRange;
  json["noIntersection"] = r.noIntersection;
  json["ambiguous"] = r.ambiguous;
  json["reason"] = r.reason;
  const std::string_view precision = geocoder::NameOf(r.precision);
  json["precision"] = precision.empty() ? Json(nullptr) : Json(std::string(precision));
  // What the typed front end read and corrected; absent with --literal.
  if (r.typed) {
    json["guess"] = r.guess;
    json["typed"] = geocoder::TypedJson(*r.typed);
    Json corrections = Json::array();
    for (const geocoder::Correction& c : r.corrections) {
      corrections.push_back(Json{{"kind", std::string(geocoder::NameOf(c.kind))},
                                 {"before", c.before},
                                 {"after", c.after}});
    }
    json["corrections"] = std::move(corrections);
  }
}

Json ResultFeature(const geocoder::Locator& locator, const geocoder::FindResult& r,
                   const std::string& label) {
  Json properties;
  properties["role"] = "result";
  properties["label"] = label;
  properties["name"] = RowName(locator, *r.row);
  properties["x"] = Coordinate(r.point, true);
  properties["y"] = Coordinate(r.point, false);
  properties["lon"] = Coordinate(r.lonlat, true);
  properties["lat"] = Coordinate(r.lonlat, false);
  properties["fid"] = r.row->fid;
  AddOutcome(r, properties);
  properties["fields"] = FieldsOf(r.row);
  Json feature;
  feature["type"] = "Feature";
  feature["geometry"] = PointGeometry(r.lonlat);
  feature["properties"] = std::move(properties);
  return feature;
}

Json CandidateFeature(const geocoder::Candidate& candidate, int rank,
                      const std::optional<geocoder::Point>& point,
                      const std::optional<geocoder::Point>& lonlat, const std::string& label) {
  Json properties;
  properties["role"] = "candidate";
  properties["label"] = label;
  properties["name"] = candidate.name;
  properties["rank"] = rank;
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

std::string Folded(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

Json QueryJson(const SearchQuery& query) {
  Json json;
  json["text"] = query.text;
  json["region"] = query.region ? Json(*query.region) : Json(nullptr);
  json["size"] = query.size;
  if (const auto& focus = query.area.focus) {
    json["focus.point.lat"] = focus->lat;
    json["focus.point.lon"] = focus->lon;
  }
  if (const auto& rect = query.area.rect) {
    json["boundary.rect.min_lon"] = rect->minLon;
    json["boundary.rect.min_lat"] = rect->minLat;
    json["boundary.rect.max_lon"] = rect->maxLon;
    json["boundary.rect.max_lat"] = rect->maxLat;
  }
  if (const auto& circle = query.area.circle) {
    json["boundary.circle.lat"] = circle->centre.lat;
    json["boundary.circle.lon"] = circle->centre.lon;
    json["boundary.circle.radius"] = circle->radiusKm;
  }
  return json;
}

}  // namespace

std::string RowName(const geocoder::Locator& locator, const geocoder::RowData& row) {
  const uint32_t column = locator.nameColumn();
  if (column < 1 || column > row.fields.size()) return "";
  return FieldText(row.fields[column - 1].second);
}

std::string AddressLabel(const std::string& name, const std::string& number, bool numberAfterName) {
  if (number.empty()) return name;
  return numberAfterName ? name + " " + number : number + " " + name;
}

std::string TypedNumber(const geocoder::FindResult& result, const std::string& text) {
  if (text.find("&&") != std::string::npos) return "";
  if (result.typed) return result.typed->numberText;
  // A literal find: the first or last word when it starts with a digit.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  if (std::isdigit(static_cast<unsigned char>(text[first]))) {
    return text.substr(first, text.find(' ', first) - first);
  }
  const std::size_t last = text.find_last_not_of(' ');
  const std::size_t start = text.rfind(' ', last);
  if (start != std::string::npos && std::isdigit(static_cast<unsigned char>(text[start + 1]))) {
    return text.substr(start + 1, last - start);
  }
  return "";
}

Json GeocodingCollection(Json geocoding, Json features) {
  Json collection;
  collection["type"] = "FeatureCollection";
  collection["geocoding"] = std::move(geocoding);
  collection["features"] = std::move(features);
  return collection;
}

Json SearchCollection(const geocoder::Locator& locator, const SearchQuery& query,
                      const geocoder::FindResult& result, SearchPurpose purpose) {
  const bool numberAfterName = locator.settings().numberAfterName;
  const std::string number = TypedNumber(result, query.text);
  Json warnings = Json::array();
  Json features = Json::array();
  std::set<int64_t> rows;
  std::set<std::string> names;
  if (result.found && result.row) {
    const std::string name = RowName(locator, *result.row);
    rows.insert(result.row->fid);
    names.insert(Folded(name));
    const std::optional<GeoPoint> at = GeoOf(result.lonlat);
    if (query.area.Bounded() && at && !InsideArea(query.area, *at)) {
      warnings.push_back("the answer lies outside the boundary asked for, so it is left out");
    } else {
      features.push_back(
          ResultFeature(locator, result, AddressLabel(name, number, numberAfterName)));
      if (query.area.focus && at) {
        features.back()["properties"]["focusDistance"] =
            GroundDistanceMetres(*query.area.focus, *at);
      }
    }
  }
  // The candidates to give: each row once, and for suggestions each name.
  std::vector<Json> candidates;
  std::vector<std::optional<GeoPoint>> places;
  Json closeNames = Json::array();
  int rank = 0;
  for (const geocoder::Candidate& candidate : result.candidates) {
    ++rank;
    if (candidate.row && !rows.insert(candidate.row->fid).second) continue;
    // A close name without a row cannot be placed: no answer of a search,
    // but what its reason offers instead, and a suggestion while typing.
    if (!candidate.row && purpose == SearchPurpose::kSearch) {
      if (closeNames.size() < static_cast<std::size_t>(query.size)) {
        closeNames.push_back(Json{{"name", candidate.name},
                                  {"label", AddressLabel(candidate.name, number, numberAfterName)},
                                  {"score", candidate.score}});
      }
      continue;
    }
    if (purpose == SearchPurpose::kAutocomplete && !names.insert(Folded(candidate.name)).second) {
      continue;
    }
    const std::optional<geocoder::Point> point = CandidatePoint(locator, candidate);
    const std::optional<geocoder::Point> lonlat =
        point ? locator.LonLatOf(*point) : std::optional<geocoder::Point>();
    candidates.push_back(CandidateFeature(candidate, rank, point, lonlat,
                                          AddressLabel(candidate.name, number, numberAfterName)));
    places.push_back(GeoOf(lonlat));
  }
  for (const std::size_t i : ArrangeInArea(places, query.area)) {
    if (features.size() >= static_cast<std::size_t>(query.size)) break;
    if (query.area.focus && places[i]) {
      candidates[i]["properties"]["focusDistance"] =
          GroundDistanceMetres(*query.area.focus, *places[i]);
    }
    features.push_back(std::move(candidates[i]));
  }
  Json geocoding;
  geocoding["query"] = QueryJson(query);
  geocoding["warnings"] = std::move(warnings);
  AddOutcome(result, geocoding);
  if (purpose == SearchPurpose::kSearch) geocoding["closeNames"] = std::move(closeNames);
  return GeocodingCollection(std::move(geocoding), std::move(features));
}

}  // namespace geofind::web
