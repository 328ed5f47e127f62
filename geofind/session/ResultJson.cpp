/*
 * Builds the JSON for find, reverse, settings and error answers and writes it as one line of text.
 * The larger builders rest on the small ones: PointJson, FieldJson and RowJson turn unset values
 * into null, FindResultFeature starts from the output of FindResultJson, and StreetFields serves
 * both the best street and the candidates of a reverse answer. ordered_json keeps keys in the
 * order they are first assigned, so moving an assignment changes the printed order.
 */
#include "geofind/session/ResultJson.h"

#include <cmath>
#include <variant>

namespace geocoder {

namespace {

using Json = nlohmann::ordered_json;

Json PointJson(const std::optional<Point>& point) {
  if (!point) return nullptr;
  return Json::array({point->x, point->y});
}

// Asks the variant for each type in turn, so an integer stays a JSON integer and is not widened to
// a real. A value that is none of the three, such as an empty cell, becomes null.
Json FieldJson(const FieldValue& value) {
  if (const auto* integer = std::get_if<int64_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return nullptr;
}

}  // namespace

Json TypedJson(const TypedReading& typed) {
  Json json;
  json["text"] = typed.text;
  json["number"] = typed.number ? Json(*typed.number) : Json(nullptr);
  json["numberText"] = typed.numberText;
  json["place"] = typed.place;
  json["postcode"] = typed.postcode;
  json["state"] = typed.state;
  json["unit"] = typed.unit;
  return json;
}

Json RowJson(const RowData& row) {
  // Made an object at once, so that a row without fields prints {} and not null.
  Json fields = Json::object();
  // Assigning by name means that a repeated column name keeps its first place but takes the last
  // value.
  for (const auto& [name, value] : row.fields) fields[name] = FieldJson(value);
  Json json;
  json["fid"] = row.fid;
  json["fields"] = std::move(fields);
  return json;
}

Json RowJson(const std::optional<RowData>& row) {
  if (!row) return nullptr;
  return RowJson(*row);
}

Json CandidateJson(const Candidate& candidate) {
  Json json;
  json["name"] = candidate.name;
  json["score"] = candidate.score;
  json["row"] = RowJson(candidate.row);
  return json;
}

Json FindResultJson(const FindResult& result, bool withCandidates) {
  Json json;
  // Says that the request was carried out, not that something was found; a miss also has "ok"
  // true, with "found" false.
  json["ok"] = true;
  json["found"] = result.found;
  json["code"] = result.code;
  json["nameResult"] = result.nameResult;
  json["locationResult"] = result.locationResult;
  json["regionResult"] = result.regionResult;
  json["exact"] = result.exact;
  json["normalized"] = result.normalized;
  json["numberOutOfRange"] = result.numberOutOfRange;
  json["noIntersection"] = result.noIntersection;
  json["ambiguous"] = result.ambiguous;
  json["reason"] = result.reason;
  // Point, lonlat and row are tied to "found", so a position left in a failed result is not handed
  // out as an answer.
  json["point"] = PointJson(result.found ? result.point : std::nullopt);
  json["lonlat"] = PointJson(result.found ? result.lonlat : std::nullopt);
  json["row"] = result.found ? RowJson(result.row) : Json(nullptr);
  json["source"] = result.source == PointSource::kNone ? Json(nullptr)
                                                      : Json(std::string(NameOf(result.source)));
  json["close"] = result.close;
  json["precision"] = result.precision == Precision::kNone ? Json(nullptr)
                                                           : Json(std::string(NameOf(result.precision)));
  // These three keys are left out entirely, not set to null, when the find was not a typed one.
  if (result.typed) {
    json["guess"] = result.guess;
    json["typed"] = TypedJson(*result.typed);
    // Starting as an array makes an empty list print as [] instead of null.
    Json corrections = Json::array();
    for (const Correction& c : result.corrections) {
      corrections.push_back(Json{{"kind", std::string(NameOf(c.kind))}, {"before", c.before}, {"after", c.after}});
    }
    json["corrections"] = std::move(corrections);
  }
  if (withCandidates) {
    Json candidates = Json::array();
    for (const Candidate& candidate : result.candidates) {
      candidates.push_back(CandidateJson(candidate));
    }
    json["candidates"] = std::move(candidates);
  }
  return json;
}

Json FindResultFeature(const FindResult& result) {
  const Json find = FindResultJson(result, false);
  Json properties = Json::object();
  // Each name here must be a key that FindResultJson writes, since it is looked up in a const
  // object, where a missing key is not allowed.
  for (const char* key : {"found", "code", "nameResult", "locationResult", "regionResult",
                          "exact", "normalized", "numberOutOfRange", "noIntersection",
                          "ambiguous", "reason"}) {
    properties[key] = find[key];
  }
  // Geometry, x and y need a point as well as a hit. The fid and the fields below ask only for a
  // row, so they can appear beside a null geometry.
  const bool found = result.found && result.point.has_value();
  properties["x"] = found ? Json(result.point->x) : Json(nullptr);
  properties["y"] = found ? Json(result.point->y) : Json(nullptr);
  properties["fid"] = result.found && result.row ? Json(result.row->fid) : Json(nullptr);
  if (result.found && result.row) {
    for (const auto& [name, value] : result.row->fields) {
      // Tested against all that is written so far: a column "code" becomes "row_code" and leaves
      // the result's own code intact. The second of two columns with the same name gets the prefix
      // too.
      const std::string key = properties.contains(name) ? "row_" + name : name;
      properties[key] = FieldJson(value);
    }
  }
  Json geometry = nullptr;
  if (found) {
    const Point& at = result.lonlat ? *result.lonlat : *result.point;
    geometry = Json::object();
    geometry["type"] = "Point";
    geometry["coordinates"] = Json::array({at.x, at.y});
  }
  Json feature;
  feature["type"] = "Feature";
  feature["geometry"] = std::move(geometry);
  feature["properties"] = std::move(properties);
  return feature;
}

namespace {

// Metres to the millimetre, shares to six places: more is noise.
double Rounded(double value, double scale) { return std::round(value * scale) / scale; }

// Writes into the caller's object, so the street's keys lie flat beside "ok" and "found" in the
// main answer and form an object of their own in a candidate. Rounding works by scaling: a
// distance of 12.34567 becomes 12345.67, then 12346, then 12.346.
void StreetFields(const ReverseStreet& street, Json* json) {
  (*json)["address"] = street.address;
  (*json)["street"] = street.street;
  (*json)["number"] = street.number.empty() ? Json(nullptr) : Json(street.number);
  (*json)["houseNumber"] = street.houseNumber ? Json(*street.houseNumber) : Json(nullptr);
  (*json)["side"] = street.side;
  (*json)["distance"] = Rounded(street.distance, 1000.0);
  (*json)["position"] = Rounded(street.position, 1e6);
  (*json)["onStreet"] = Json::array({street.onStreet.x, street.onStreet.y});
  (*json)["row"] = RowJson(street.row);
}

}  // namespace

Json ReverseResultJson(const ReverseResult& result, bool withCandidates) {
  Json json;
  json["ok"] = true;
  json["found"] = result.found;
  json["method"] = result.found ? Json(result.method) : Json(nullptr);
  if (result.found) {
    StreetFields(result.best, &json);
    // An address point can answer without a street row behind it. The defaults StreetFields wrote,
    // such as distance 0, would then read as measured values, so they are replaced by null; the
    // address, street and number stay.
    if (result.method == "addressPoint" && result.best.row.fields.empty()) {
      json["side"] = nullptr;
      json["distance"] = nullptr;
      json["position"] = nullptr;
      json["onStreet"] = nullptr;
      json["row"] = nullptr;
    }
  } else {
    // Lists the same keys as StreetFields, so the answer has one shape whether or not anything was
    // found. A key added there has to be added here too.
    for (const char* name : {"address", "street", "number", "houseNumber", "side", "distance",
                             "position", "onStreet", "row"}) {
      json[name] = nullptr;
    }
  }
  json["region"] = result.region ? Json(*result.region) : Json(nullptr);
  json["point"] = Json::array({result.point.x, result.point.y});
  json["lonlat"] = PointJson(result.lonlat);
  json["between"] = result.between ? Json::array({result.between->first, result.between->second})
                                    : Json(nullptr);
  if (result.addressPoint) {
    const AddressPointMatch& a = *result.addressPoint;
    Json point;
    point["fid"] = a.fid;
    point["number"] = a.number;
    point["street"] = a.street;
    point["place"] = a.place;
    point["postcode"] = a.postcode;
    point["point"] = Json::array({a.point.x, a.point.y});
    point["distance"] = Rounded(a.distance, 1000.0);
    json["addressPoint"] = std::move(point);
  } else {
    json["addressPoint"] = nullptr;
  }
  if (withCandidates) {
    Json candidates = Json::array();
    for (const ReverseStreet& street : result.candidates) {
      Json candidate;
      // The candidate begins as null and turns into an object with the first key assigned.
      StreetFields(street, &candidate);
      candidates.push_back(std::move(candidate));
    }
    json["candidates"] = std::move(candidates);
  }
  return json;
}

Json SettingsJson(const SettingValues& values) {
  Json json = Json::object();
  for (const SettingRow& row : SettingRows()) {
    // The generic lambda stores each setting with the type it is held in, so a flag prints as true
    // or false and a number as a number. A setting added to the rows shows up here without further
    // change.
    std::visit([&](auto value) { json[row.json] = value; }, row.held(values));
  }
  return json;
}

Json ErrorJson(const std::string& message) {
  Json json;
  json["ok"] = false;
  json["error"] = message;
  return json;
}

std::string JsonLine(const Json& value) {
  // An indent of -1 gives the compact form, and line breaks inside strings are escaped, so the
  // result stays on one line. The default error handler would throw on invalid UTF-8.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace geocoder
