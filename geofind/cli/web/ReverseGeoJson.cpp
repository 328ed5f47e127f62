/*
 * Turns one reverse lookup into GeoJSON text, member by member, through one JsonWriter over the
 * output string. WriteReverseCollection first writes the "geocoding" member with the query,
 * warnings and point, then the features. The best street and the candidates share
 * WriteStreetFeature, which takes a callback for the properties that only the best street has. The
 * writer is passed from helper to helper, so each must leave it where the next key or element may
 * follow.
 */
#include "geofind/cli/web/ReverseGeoJson.h"

#include "geofind/mapview/TableGeometry.h"
#include "geofind/cli/web/JsonWriter.h"
#include "geofind/cli/web/SearchGeoJson.h"

namespace geofind::web {

namespace {

// A street near the point; the answer's own feature carries more after
// the street's properties, written by `more`.
template <typename More>
void WriteStreetFeature(JsonWriter& json, const geocoder::Locator& locator,
                        const geocoder::ReverseStreet& street, const char* role, More more) {
  // When the place on the street has no longitude and latitude, the geometry, "lon" and "lat" are
  // null, while "x" and "y" still give it in the table's coordinates.
  const std::optional<geocoder::Point> lonlat = locator.LonLatOf(street.onStreet);
  json.BeginObject();
  json.Key("type").String("Feature");
  json.Key("geometry");
  WritePointGeometry(json, lonlat);
  json.Key("properties").BeginObject();
  json.Key("role").String(role);
  // A street without an address still gets a label, its bare name.
  json.Key("label").String(street.address.empty() ? street.street : street.address);
  json.Key("found").Bool(true);
  json.Key("address").String(street.address);
  json.Key("street").String(street.street);
  json.Key("number").TextOrNull(street.number);
  json.Key("houseNumber").IntegerOrNull(street.houseNumber);
  json.Key("side").String(street.side);
  json.Key("distance").Real(street.distance);
  json.Key("position").Real(street.position);
  json.Key("x").Real(street.onStreet.x);
  json.Key("y").Real(street.onStreet.y);
  json.Key("lon");
  json.RealOrNull(lonlat ? std::optional<double>(lonlat->x) : std::nullopt);
  json.Key("lat");
  json.RealOrNull(lonlat ? std::optional<double>(lonlat->y) : std::nullopt);
  json.Key("fid").Integer(street.row.fid);
  json.Key("name").String(RowName(locator, street.row));
  json.Key("fields");
  WriteRowFields(json, street.row);
  // Runs while the properties object is still open, so the callback may add keys but must close
  // whatever it opens.
  more();
  json.EndObject();
  json.EndObject();
}

void WriteQuery(JsonWriter& json, const ReverseQuery& query) {
  json.BeginObject();
  // The same x and y hold longitude and latitude when lonlat is set, so the key names tell which
  // system the numbers are in.
  if (query.lonlat) {
    json.Key("point.lat").Real(query.y);
    json.Key("point.lon").Real(query.x);
  } else {
    json.Key("x").Real(query.x);
    json.Key("y").Real(query.y);
  }
  json.Key("size").Integer(query.size);
  json.Key("distance");
  json.RealOrNull(query.distanceMetres);
  json.EndObject();
}

}  // namespace

void WriteReverseCollection(std::string& out, const geocoder::Locator& locator,
                            const ReverseQuery& query, const geocoder::ReverseResult* result,
                            const std::vector<std::string>& warnings) {
  JsonWriter json(out);
  json.BeginObject();
  json.Key("type").String("FeatureCollection");
  json.Key("geocoding").BeginObject();
  json.Key("query");
  WriteQuery(json, query);
  json.Key("warnings").BeginArray();
  for (const std::string& warning : warnings) json.String(warning);
  json.EndArray();
  // A null result gives found false, a null point and an empty feature list, so the document keeps
  // its shape.
  json.Key("found").Bool(result != nullptr && result->found);
  json.Key("point");
  if (result != nullptr) {
    json.BeginObject();
    json.Key("x").Real(result->point.x);
    json.Key("y").Real(result->point.y);
    json.Key("lon");
    json.RealOrNull(result->lonlat ? std::optional<double>(result->lonlat->x) : std::nullopt);
    json.Key("lat");
    json.RealOrNull(result->lonlat ? std::optional<double>(result->lonlat->y) : std::nullopt);
    json.EndObject();
  } else {
    json.Null();
  }
  json.EndObject();
  json.Key("features").BeginArray();
  if (result != nullptr) {
    std::size_t features = 0;
    if (result->found) {
      WriteStreetFeature(json, locator, result->best, "result", [&] {
        json.Key("method").String(result->method);
        json.Key("region").StringOrNull(result->region);
        json.Key("addressPoint");
        if (const std::optional<geocoder::AddressPointMatch>& match = result->addressPoint) {
          json.BeginObject();
          json.Key("fid").Integer(match->fid);
          json.Key("number").String(match->number);
          json.Key("street").String(match->street);
          json.Key("place").String(match->place);
          json.Key("postcode").String(match->postcode);
          json.Key("distance").Real(match->distance);
          json.EndObject();
        } else {
          json.Null();
        }
      });
      ++features;
    }
    // The best street counts towards the size. With size 5 and a found street, at most 4
    // candidates follow; when none was found, up to 5 are still written.
    for (const geocoder::ReverseStreet& street : result->candidates) {
      if (features >= static_cast<std::size_t>(query.size)) break;
      // The answer's own street is listed first among the nearest; once is
      // enough.
      if (result->found && mapview::SameName(street.street.c_str(), result->best.street)) continue;
      WriteStreetFeature(json, locator, street, "candidate", [] {});
      ++features;
    }
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace geofind::web
