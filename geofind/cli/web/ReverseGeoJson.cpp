#include "geofind/cli/web/ReverseGeoJson.h"

#include "geofind/session/ResultJson.h"
#include "geofind/mapview/TableGeometry.h"
#include "geofind/cli/web/SearchGeoJson.h"

namespace geofind::web {

namespace {

using Json = nlohmann::ordered_json;

Json StreetFeature(const geocoder::Locator& locator, const geocoder::ReverseStreet& street,
                   const char* role) {
  const std::optional<geocoder::Point> lonlat = locator.LonLatOf(street.onStreet);
  Json properties;
  properties["role"] = role;
  properties["label"] = street.address.empty() ? street.street : street.address;
  properties["found"] = true;
  properties["address"] = street.address;
  properties["street"] = street.street;
  properties["number"] = street.number.empty() ? Json(nullptr) : Json(street.number);
  properties["houseNumber"] = street.houseNumber ? Json(*street.houseNumber) : Json(nullptr);
  properties["side"] = street.side;
  properties["distance"] = street.distance;
  properties["position"] = street.position;
  properties["x"] = street.onStreet.x;
  properties["y"] = street.onStreet.y;
  properties["lon"] = lonlat ? Json(lonlat->x) : Json(nullptr);
  properties["lat"] = lonlat ? Json(lonlat->y) : Json(nullptr);
  properties["fid"] = street.row.fid;
  properties["name"] = RowName(locator, street.row);
  properties["fields"] = geocoder::RowJson(street.row)["fields"];
  Json feature;
  feature["type"] = "Feature";
  feature["geometry"] = lonlat ? Json{{"type", "Point"}, {"coordinates", {lonlat->x, lonlat->y}}}
                               : Json(nullptr);
  feature["properties"] = std::move(properties);
  return feature;
}

Json QueryJson(const ReverseQuery& query) {
  Json json;
  if (query.lonlat) {
    json["point.lat"] = query.y;
    json["point.lon"] = query.x;
  } else {
    json["x"] = query.x;
    json["y"] = query.y;
  }
  json["size"] = query.size;
  json["distance"] = query.distanceMetres ? Json(*query.distanceMetres) : Json(nullptr);
  return json;
}

}  // namespace

Json ReverseCollection(const geocoder::Locator& locator, const ReverseQuery& query,
                       const geocoder::ReverseResult* result,
                       const std::vector<std::string>& warnings) {
  Json features = Json::array();
  Json point = nullptr;
  if (result != nullptr) {
    if (result->found) {
      Json feature = StreetFeature(locator, result->best, "result");
      Json& p = feature["properties"];
      p["method"] = result->method;
      p["region"] = result->region ? Json(*result->region) : Json(nullptr);
      if (const std::optional<geocoder::AddressPointMatch>& match = result->addressPoint) {
        p["addressPoint"] = {{"fid", match->fid},           {"number", match->number},
                             {"street", match->street},     {"place", match->place},
                             {"postcode", match->postcode}, {"distance", match->distance}};
      } else {
        p["addressPoint"] = nullptr;
      }
      features.push_back(std::move(feature));
    }
    for (const geocoder::ReverseStreet& street : result->candidates) {
      if (features.size() >= static_cast<std::size_t>(query.size)) break;
      // The answer's own street is listed first among the nearest; once is
      // enough.
      if (result->found && mapview::SameName(street.street.c_str(), result->best.street)) continue;
      features.push_back(StreetFeature(locator, street, "candidate"));
    }
    point = {{"x", result->point.x},
             {"y", result->point.y},
             {"lon", result->lonlat ? Json(result->lonlat->x) : Json(nullptr)},
             {"lat", result->lonlat ? Json(result->lonlat->y) : Json(nullptr)}};
  }
  Json geocoding;
  geocoding["query"] = QueryJson(query);
  geocoding["warnings"] = warnings;
  geocoding["found"] = result != nullptr && result->found;
  geocoding["point"] = std::move(point);
  return GeocodingCollection(std::move(geocoding), std::move(features));
}

}  // namespace geofind::web
