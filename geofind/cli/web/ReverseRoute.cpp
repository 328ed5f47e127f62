// /reverse: the address standing at a point, as a GeoJSON FeatureCollection:
// the answer first (placed at the nearest place on its street), then the
// nearest streets when asked for; nothing near gives no features.
#include "geofind/session/ResultJson.h"
#include "geofind/session/ReverseTypes.h"
#include "geofind/cli/web/HttpError.h"
#include "geofind/cli/web/QueryParams.h"
#include "geofind/cli/web/Routes.h"
#include "geofind/cli/web/SearchGeoJson.h"

namespace geofind::web {

namespace {

using Json = nlohmann::ordered_json;

Json StreetFeature(const geocoder::Locator& locator, const geocoder::ReverseStreet& street,
                   const char* role, bool found) {
  const std::optional<geocoder::Point> lonlat = locator.LonLatOf(street.onStreet);
  Json properties;
  properties["role"] = role;
  properties["found"] = found;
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

}  // namespace

void HandleReverse(const RouteContext& context, const Request& request, Response& response) {
  const QueryParams params(request, {"lon", "lat", "x", "y", "limit", "distance"});
  geocoder::ReverseRequest reverse;
  const std::optional<double> lon = params.Number("lon"), lat = params.Number("lat");
  const std::optional<double> x = params.Number("x"), y = params.Number("y");
  if (lon && lat && !x && !y) {
    reverse.x = *lon;
    reverse.y = *lat;
    reverse.lonlat = true;
  } else if (x && y && !lon && !lat) {
    reverse.x = *x;
    reverse.y = *y;
  } else {
    throw HttpError(kBadRequest, "give \"lon\" and \"lat\", or the table's \"x\" and \"y\"");
  }
  reverse.candidates = params.Integer("limit", 0, context.config.maxLimit, 0);
  if (const std::optional<double> distance = params.Number("distance")) {
    if (*distance <= 0) throw HttpError(kBadRequest, "parameter \"distance\" must be above 0");
    reverse.maxDistance = *distance;
  }
  LocatorPool::Lease lease = context.Finder();
  const geocoder::ReverseResult result = lease->Reverse(reverse);
  Json features = Json::array();
  if (result.found) {
    Json feature = StreetFeature(*lease, result.best, "result", true);
    feature["properties"]["method"] = result.method;
    feature["properties"]["region"] = result.region ? Json(*result.region) : Json(nullptr);
    if (const std::optional<geocoder::AddressPointMatch>& point = result.addressPoint) {
      feature["properties"]["addressPoint"] = {{"fid", point->fid},
                                               {"number", point->number},
                                               {"street", point->street},
                                               {"place", point->place},
                                               {"postcode", point->postcode},
                                               {"distance", point->distance}};
    } else {
      feature["properties"]["addressPoint"] = nullptr;
    }
    features.push_back(std::move(feature));
  }
  for (const geocoder::ReverseStreet& street : result.candidates) {
    features.push_back(StreetFeature(*lease, street, "candidate", true));
  }
  Json query;
  query["x"] = result.point.x;
  query["y"] = result.point.y;
  query["lon"] = result.lonlat ? Json(result.lonlat->x) : Json(nullptr);
  query["lat"] = result.lonlat ? Json(result.lonlat->y) : Json(nullptr);
  Json body;
  body["type"] = "FeatureCollection";
  body["query"] = std::move(query);
  body["found"] = result.found;
  body["features"] = std::move(features);
  SetJson(response, body, "application/geo+json");
}

}  // namespace geofind::web
