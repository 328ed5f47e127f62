/*
 * Turns search results, settings and errors into JSON values, which JsonLine writes as one line of
 * text. The ordered JSON type keeps keys in the order they are assigned, so the order of the
 * statements is the order in the output. Absent values are written as null rather than left out;
 * only the candidates list can be missing.
 */
#include "geocoder/ResultJson.h"

#include <variant>

namespace geocoder {

namespace {

using Json = nlohmann::ordered_json;

Json PointJson(const std::optional<Point>& point) {
  if (!point) return nullptr;
  return Json::array({point->x, point->y});
}

// Numbers keep their type, so an int64_t is not passed through a double and loses no digits. Any
// other alternative of the variant becomes null.
Json FieldJson(const FieldValue& value) {
  if (const auto* integer = std::get_if<int64_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return nullptr;
}

}  // namespace

Json RowJson(const RowData& row) {
  Json fields = Json::object();
  // Of two fields with the same name the later value wins, at the place of the first.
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
  json["point"] = PointJson(result.found ? result.point : std::nullopt);
  json["lonlat"] = PointJson(result.found ? result.lonlat : std::nullopt);
  // The explicit Json(nullptr) gives both branches of the conditional the same type.
  json["row"] = result.found ? RowJson(result.row) : Json(nullptr);
  if (withCandidates) {
    Json candidates = Json::array();
    for (const Candidate& candidate : result.candidates) {
      candidates.push_back(CandidateJson(candidate));
    }
    json["candidates"] = std::move(candidates);
  }
  return json;
}

Json SettingsJson(const SettingValues& values) {
  Json json = Json::object();
  for (const SettingRow& row : SettingRows()) {
    // Each value is stored in the type it is held in, so a switch comes out as true or false, not
    // as 1 or 0.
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
  // An indent of -1 puts everything on one line, and line breaks inside strings are escaped.
  // Invalid UTF-8 is replaced; the default handler would throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace geocoder
