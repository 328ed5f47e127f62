/*
 * Turns the raw parameters of a search or reverse request into typed queries, refusing bad input
 * by throwing a 400 error. A search reads its text, region and size first and then its optional
 * area, whose parts are each given as a whole group of parameters. A reverse request must name its
 * point in exactly one of two coordinate systems. Nothing is returned half filled: the first fault
 * found ends the parsing.
 */
#include "geofind/cli/web/GeocodeQuery.h"

#include <cmath>

#include "geofind/cli/web/HttpError.h"

namespace geofind::web {

namespace {

[[noreturn]] void Refuse(const std::string& message) { throw HttpError(kBadRequest, message); }

// A missing value is refused here too, so callers decide beforehand, through GroupGiven(), whether
// the parameter is needed at all. Both ends count as valid: -180 and 180 pass, 180.5 does not.
double Longitude(const QueryParams& params, const char* name) {
  const std::optional<double> value = params.Number({name});
  if (!value) Refuse(std::string("parameter \"") + name + "\" is missing");
  if (std::fabs(*value) > 180.0) {
    Refuse(std::string("parameter \"") + name + "\" must be a longitude from -180 to 180");
  }
  return *value;
}

double Latitude(const QueryParams& params, const char* name) {
  const std::optional<double> value = params.Number({name});
  if (!value) Refuse(std::string("parameter \"") + name + "\" is missing");
  if (std::fabs(*value) > 90.0) {
    Refuse(std::string("parameter \"") + name + "\" must be a latitude from -90 to 90");
  }
  return *value;
}

// A group of parameters is given whole or not at all.
bool GroupGiven(const QueryParams& params, std::initializer_list<const char*> names,
                const char* what) {
  // Counts the names present: none means the group is absent, all means it is given, and anything
  // between is refused. A rectangle with only its two minimum corners counts 2 of 4, and the
  // message then lists all four names in quotes.
  int given = 0;
  for (const char* name : names) given += params.Has({name}) ? 1 : 0;
  if (given != 0 && given != static_cast<int>(names.size())) {
    std::string list;
    for (const char* name : names)
      list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    Refuse(std::string(what) + " needs all of " + list);
  }
  return given != 0;
}

// Each group is independent, so a request may carry a focus, a rectangle and a circle together; a
// group not given leaves its optional empty.
SearchArea ParseArea(const QueryParams& params) {
  SearchArea area;
  if (GroupGiven(params, {"focus.point.lat", "focus.point.lon"}, "a focus point")) {
    area.focus =
        GeoPoint{Longitude(params, "focus.point.lon"), Latitude(params, "focus.point.lat")};
  }
  if (GroupGiven(params,
                 {"boundary.rect.min_lon", "boundary.rect.min_lat", "boundary.rect.max_lon",
                  "boundary.rect.max_lat"},
                 "a boundary rectangle")) {
    // The values must follow the field order of GeoRect: minLon, minLat, maxLon, maxLat.
    GeoRect rect{
        Longitude(params, "boundary.rect.min_lon"), Latitude(params, "boundary.rect.min_lat"),
        Longitude(params, "boundary.rect.max_lon"), Latitude(params, "boundary.rect.max_lat")};
    // Equal edges pass, giving a rectangle without width or height. A rectangle across the 180
    // degree meridian, such as 170 to -170, is refused, since its minimum is the larger number.
    if (rect.minLon > rect.maxLon || rect.minLat > rect.maxLat) {
      Refuse("the boundary rectangle's minimum lies beyond its maximum");
    }
    area.rect = rect;
  }
  if (GroupGiven(params, {"boundary.circle.lat", "boundary.circle.lon", "boundary.circle.radius"},
                 "a boundary circle")) {
    const double radius = *params.Number({"boundary.circle.radius"});
    // Written as a negated comparison so that a NaN, for which each comparison is false, is
    // refused along with zero and negative radii.
    if (!(radius > 0.0))
      Refuse("parameter \"boundary.circle.radius\" must be above 0 (kilometres)");
    area.circle = GeoCircle{
        GeoPoint{Longitude(params, "boundary.circle.lon"), Latitude(params, "boundary.circle.lat")},
        radius};
  }
  return area;
}

}  // namespace

// Holds the names that ParseSearchQuery() and ParseArea() read, including both spellings of the
// text and the size; a parameter added there belongs here too. ParseReverseQuery() keeps its own
// list.
const QueryParams::Names kSearchParameters = {"text",
                                              "q",
                                              "region",
                                              "size",
                                              "limit",
                                              "focus.point.lat",
                                              "focus.point.lon",
                                              "boundary.rect.min_lon",
                                              "boundary.rect.min_lat",
                                              "boundary.rect.max_lon",
                                              "boundary.rect.max_lat",
                                              "boundary.circle.lat",
                                              "boundary.circle.lon",
                                              "boundary.circle.radius"};

SearchQuery ParseSearchQuery(const ParamMap& map, int maxSize) {
  const QueryParams params(map, kSearchParameters);
  SearchQuery query;
  query.text = params.RequiredText({"text", "q"});
  query.region = params.Text({"region"});
  // The default is capped by the maximum: with maxSize 5 a request that gives no size gets 5, not
  // 10; with maxSize 40 it gets 10.
  query.size = params.Integer({"size", "limit"}, 1, maxSize, std::min(kDefaultSize, maxSize));
  query.area = ParseArea(params);
  return query;
}

ReverseQuery ParseReverseQuery(const ParamMap& map, int maxSize) {
  const QueryParams params(
      map, {"point.lat", "point.lon", "lat", "lon", "x", "y", "size", "limit", "distance"});
  ReverseQuery query;
  // One name of a pair is enough to mark its system as used. So lat=50 together with x=3 sets both
  // flags and falls through to the refusal, as does lat=50 alone, which lacks its longitude.
  const bool lonlat = params.Has({"point.lon", "lon"}) || params.Has({"point.lat", "lat"});
  const bool table = params.Has({"x"}) || params.Has({"y"});
  const std::optional<double> lon = params.Number({"point.lon", "lon"});
  const std::optional<double> lat = params.Number({"point.lat", "lat"});
  const std::optional<double> x = params.Number({"x"}), y = params.Number({"y"});
  if (lonlat && !table && lon && lat) {
    if (std::fabs(*lon) > 180.0 || std::fabs(*lat) > 90.0) {
      Refuse("longitude and latitude are out of range (-180..180, -90..90)");
    }
    query.x = *lon;
    query.y = *lat;
    query.lonlat = true;
  } else if (table && !lonlat && x && y) {
    // No range check here: x and y are in the table's own coordinates, where the limits of degrees
    // do not apply.
    query.x = *x;
    query.y = *y;
    query.lonlat = false;
  } else {
    Refuse("give \"point.lat\" and \"point.lon\", or the table's \"x\" and \"y\"");
  }
  query.size = params.Integer({"size", "limit"}, 1, maxSize, std::min(kDefaultSize, maxSize));
  if (const std::optional<double> distance = params.Number({"distance"})) {
    if (*distance <= 0) Refuse("parameter \"distance\" must be above 0");
    query.distanceMetres = *distance;
  }
  return query;
}

}  // namespace geofind::web
