/*
 * Writes a search or autocomplete result as a GeoJSON FeatureCollection. WriteSearchCollection
 * works in two passes: it first walks the candidates to drop repeats, find their places and set
 * close names aside, and only then starts writing. ArrangeInArea picks and orders the candidates
 * that remain, and the feature writers put out one object each. The helpers for geometry, row
 * fields and row names also serve the reverse lookup.
 */
#include "geofind/cli/web/SearchGeoJson.h"

#include <cctype>
#include <cstdio>
#include <set>

#include "geofind/session/ResultJson.h"
#include "geofind/mapview/TableGeometry.h"
#include "memhost/MemTable.h"
#include "geofind/cli/web/JsonWriter.h"
#include "geofind/cli/web/SearchAreaFilter.h"

namespace geofind::web {

namespace {

using Json = nlohmann::ordered_json;

// Points in longitude and latitude carry the longitude in x, and the braces rely on GeoPoint
// declaring its longitude first.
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
  // The null tests must come first, since GetType and GetRepresentativePoint need a geometry and
  // ToReal needs a converter. A row that fails here makes a candidate without a place, not an
  // error.
  if (geometry == nullptr || converter == nullptr || geometry->GetType() == eObjNone) {
    return std::nullopt;
  }
  const mapview::RealPoint real = mapview::ToReal(*converter, geometry->GetRepresentativePoint());
  return geocoder::Point{real.x, real.y};
}

void WriteField(JsonWriter& json, const geocoder::FieldValue& value) {
  if (const auto* integer = std::get_if<int64_t>(&value)) {
    json.Integer(*integer);
  } else if (const auto* real = std::get_if<double>(&value)) {
    json.Real(*real);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    json.String(*text);
  } else {
    json.Null();
  }
}

// Writes null instead of leaving the value out, as the caller has already written the key.
void WriteCoordinate(JsonWriter& json, const std::optional<geocoder::Point>& point, bool x) {
  if (!point) {
    json.Null();
  } else {
    json.Real(x ? point->x : point->y);
  }
}

// The outcome of the find: the codes, the predicates, the reason and the
// typed reading, as geofind find's JSON names them.
void WriteOutcome(JsonWriter& json, const geocoder::FindResult& r) {
  // Adds keys to an object the caller has open. It runs twice for a shown answer, once in
  // "geocoding" and once in the result's properties, so a key added here appears in both.
  json.Key("found").Bool(r.found);
  json.Key("code").Integer(r.code);
  json.Key("nameResult").Integer(r.nameResult);
  json.Key("locationResult").Integer(r.locationResult);
  json.Key("regionResult").Integer(r.regionResult);
  json.Key("exact").Bool(r.exact);
  json.Key("normalized").Bool(r.normalized);
  json.Key("numberOutOfRange").Bool(r.numberOutOfRange);
  json.Key("noIntersection").Bool(r.noIntersection);
  json.Key("ambiguous").Bool(r.ambiguous);
  json.Key("reason").String(r.reason);
  const std::string_view precision = geocoder::NameOf(r.precision);
  json.Key("precision").TextOrNull(precision);
  // What the typed front end read and corrected; absent with --literal.
  if (r.typed) {
    const geocoder::TypedReading& typed = *r.typed;
    json.Key("guess").Bool(r.guess);
    json.Key("typed").BeginObject();
    json.Key("text").String(typed.text);
    json.Key("number").IntegerOrNull(typed.number);
    json.Key("numberText").String(typed.numberText);
    json.Key("place").String(typed.place);
    json.Key("postcode").String(typed.postcode);
    json.Key("state").String(typed.state);
    json.Key("unit").String(typed.unit);
    json.EndObject();
    json.Key("corrections").BeginArray();
    for (const geocoder::Correction& c : r.corrections) {
      json.BeginObject();
      json.Key("kind").String(geocoder::NameOf(c.kind));
      json.Key("before").String(c.before);
      json.Key("after").String(c.after);
      json.EndObject();
    }
    json.EndArray();
  }
}

void WriteFocusDistance(JsonWriter& json, const SearchQuery& query,
                        const std::optional<GeoPoint>& at) {
  // Both a focus and a place are needed; otherwise the key is absent, not null.
  if (query.area.focus && at) {
    json.Key("focusDistance").Real(GroundDistanceMetres(*query.area.focus, *at));
  }
}

void WriteResultFeature(JsonWriter& json, const geocoder::FindResult& r, const std::string& name,
                        const std::string& label, const SearchQuery& query,
                        const std::optional<GeoPoint>& at) {
  json.BeginObject();
  json.Key("type").String("Feature");
  json.Key("geometry");
  WritePointGeometry(json, r.lonlat);
  json.Key("properties").BeginObject();
  json.Key("role").String("result");
  json.Key("label").String(label);
  json.Key("name").String(name);
  json.Key("x");
  WriteCoordinate(json, r.point, true);
  json.Key("y");
  WriteCoordinate(json, r.point, false);
  json.Key("lon");
  WriteCoordinate(json, r.lonlat, true);
  json.Key("lat");
  WriteCoordinate(json, r.lonlat, false);
  // The row must be set here: WriteSearchCollection shows a result only when it was found and has
  // a row.
  json.Key("fid").Integer(r.row->fid);
  WriteOutcome(json, r);
  json.Key("fields");
  WriteRowFields(json, r.row);
  WriteFocusDistance(json, query, at);
  json.EndObject();
  json.EndObject();
}

// A candidate to give, found before any is written (the boundary and the
// focus decide which and in what order).
struct ShownCandidate {
  // Points into the FindResult's candidates, which must outlive this entry.
  const geocoder::Candidate* candidate;
  // Position in the lookup's own candidate list, counted from 1, whatever order the features are
  // given in.
  int rank;
  std::optional<geocoder::Point> point, lonlat;
};

void WriteCandidateFeature(JsonWriter& json, const ShownCandidate& shown,
                           const std::string& label, const SearchQuery& query,
                           const std::optional<GeoPoint>& at) {
  const geocoder::Candidate& candidate = *shown.candidate;
  json.BeginObject();
  json.Key("type").String("Feature");
  json.Key("geometry");
  WritePointGeometry(json, shown.lonlat);
  json.Key("properties").BeginObject();
  json.Key("role").String("candidate");
  json.Key("label").String(label);
  json.Key("name").String(candidate.name);
  json.Key("rank").Integer(shown.rank);
  json.Key("score").Integer(candidate.score);
  json.Key("x");
  WriteCoordinate(json, shown.point, true);
  json.Key("y");
  WriteCoordinate(json, shown.point, false);
  json.Key("lon");
  WriteCoordinate(json, shown.lonlat, true);
  json.Key("lat");
  WriteCoordinate(json, shown.lonlat, false);
  json.Key("fid");
  if (candidate.row) {
    json.Integer(candidate.row->fid);
  } else {
    json.Null();
  }
  json.Key("fields");
  WriteRowFields(json, candidate.row);
  WriteFocusDistance(json, query, at);
  json.EndObject();
  json.EndObject();
}

std::string FieldText(const geocoder::FieldValue& value) {
  if (const auto* integer = std::get_if<int64_t>(&value)) return std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&value)) {
    char text[64];
    // Seventeen significant digits let a double be read back unchanged, so 0.1 becomes
    // "0.10000000000000001".
    std::snprintf(text, sizeof text, "%.17g", *real);
    return text;
  }
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return "";
}

// The folded text serves only as a key for comparing names and is not written out. The cast is
// needed because toupper is undefined for the negative values a plain char may hold. Folding goes
// byte by byte, so a letter of several bytes is not folded as one letter.
std::string Folded(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void WriteQuery(JsonWriter& json, const SearchQuery& query) {
  json.BeginObject();
  json.Key("text").String(query.text);
  json.Key("region").StringOrNull(query.region);
  json.Key("size").Integer(query.size);
  if (const auto& focus = query.area.focus) {
    json.Key("focus.point.lat").Real(focus->lat);
    json.Key("focus.point.lon").Real(focus->lon);
  }
  if (const auto& rect = query.area.rect) {
    json.Key("boundary.rect.min_lon").Real(rect->minLon);
    json.Key("boundary.rect.min_lat").Real(rect->minLat);
    json.Key("boundary.rect.max_lon").Real(rect->maxLon);
    json.Key("boundary.rect.max_lat").Real(rect->maxLat);
  }
  if (const auto& circle = query.area.circle) {
    json.Key("boundary.circle.lat").Real(circle->centre.lat);
    json.Key("boundary.circle.lon").Real(circle->centre.lon);
    json.Key("boundary.circle.radius").Real(circle->radiusKm);
  }
  json.EndObject();
}

}  // namespace

// GeoJSON allows a null geometry for a feature without a place, and wants the longitude first in
// "coordinates".
void WritePointGeometry(JsonWriter& json, const std::optional<geocoder::Point>& lonlat) {
  if (!lonlat) {
    json.Null();
    return;
  }
  json.BeginObject();
  json.Key("type").String("Point");
  json.Key("coordinates").BeginArray();
  json.Real(lonlat->x);
  json.Real(lonlat->y);
  json.EndArray();
  json.EndObject();
}

void WriteRowFields(JsonWriter& json, const std::optional<geocoder::RowData>& row) {
  if (!row) {
    json.Null();
    return;
  }
  const auto& fields = row->fields;
  // The search for repeated names runs before the object is opened, because a repeat hands the
  // whole object over to RowJson. Fields a=1, b=2, a=3 come out as a=3, b=2, where writing them in
  // turn would put the key a twice.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (fields[i].first == fields[j].first) {
        // Two fields of one name: the document keeps the first place and
        // the last value, as RowJson gives them.
        json.Document(geocoder::RowJson(*row)["fields"]);
        return;
      }
    }
  }
  json.BeginObject();
  for (const auto& [name, value] : fields) {
    json.Key(name);
    WriteField(json, value);
  }
  json.EndObject();
}

std::string RowName(const geocoder::Locator& locator, const geocoder::RowData& row) {
  const uint32_t column = locator.nameColumn();
  // nameColumn counts from 1, so column 3 is fields[2]; 0 or a number past the last field gives an
  // empty name.
  if (column < 1 || column > row.fields.size()) return "";
  return FieldText(row.fields[column - 1].second);
}

std::string AddressLabel(const std::string& name, const std::string& number, bool numberAfterName) {
  // "Main St" and "12" give "12 Main St", or "Main St 12" when the number follows the name.
  if (number.empty()) return name;
  return numberAfterName ? name + " " + number : number + " " + name;
}

// Finds the house number for the labels, kept as text so that "12a" keeps its letter. A text with
// "&&" gives none, and a typed reading is final when there is one, even if its number is empty.
std::string TypedNumber(const geocoder::FindResult& result, const std::string& text) {
  if (text.find("&&") != std::string::npos) return "";
  if (result.typed) return result.typed->numberText;
  // A literal find: the first or last word when it starts with a digit.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  if (std::isdigit(static_cast<unsigned char>(text[first]))) {
    // For "12 Main St" the space is at 2, giving "12". With no space after the word, find returns
    // npos and substr cuts the huge length down to the rest of the text.
    return text.substr(first, text.find(' ', first) - first);
  }
  const std::size_t last = text.find_last_not_of(' ');
  const std::size_t start = text.rfind(' ', last);
  if (start != std::string::npos && std::isdigit(static_cast<unsigned char>(text[start + 1]))) {
    // For "Main St 12a" last is 10 and start is 7, so three characters from index 8 give "12a".
    return text.substr(start + 1, last - start);
  }
  return "";
}

void WriteSearchCollection(std::string& out, const geocoder::Locator& locator,
                           bool numberAfterName, const SearchQuery& query,
                           const geocoder::FindResult& result, SearchPurpose purpose) {
  const std::string number = TypedNumber(result, query.text);
  // What to give is settled first: the warnings and the close names stand
  // before the features.
  bool resultShown = false, resultOutside = false;
  std::string resultName;
  std::optional<GeoPoint> resultAt;
  std::set<int64_t> rows;
  std::set<std::string> names;
  if (result.found && result.row) {
    resultName = RowName(locator, *result.row);
    // Recorded even if the result turns out to lie outside the boundary, so that its row does not
    // come back as a candidate.
    rows.insert(result.row->fid);
    names.insert(Folded(resultName));
    resultAt = GeoOf(result.lonlat);
    // Only a result with a known place can be judged outside; one without is still shown, whereas
    // ArrangeInArea drops unplaced candidates from a bounded search.
    resultOutside = query.area.Bounded() && resultAt && !InsideArea(query.area, *resultAt);
    resultShown = !resultOutside;
  }
  // The candidates to give: each row once, and for suggestions each name.
  std::vector<ShownCandidate> candidates;
  std::vector<std::optional<GeoPoint>> places;
  std::vector<const geocoder::Candidate*> closeNames;
  int rank = 0;
  for (const geocoder::Candidate& candidate : result.candidates) {
    // Counted before anything is skipped, so ranks may have gaps: when the first candidate repeats
    // the result's row, the next one has rank 2.
    ++rank;
    if (candidate.row && !rows.insert(candidate.row->fid).second) continue;
    // A close name without a row cannot be placed: no answer of a search,
    // but what its reason offers instead, and a suggestion while typing.
    if (!candidate.row && purpose == SearchPurpose::kSearch) {
      if (closeNames.size() < static_cast<std::size_t>(query.size)) {
        closeNames.push_back(&candidate);
      }
      continue;
    }
    // The name of a found result is already in the set, so a suggestion that differs from it only
    // in case is dropped, even when it is another row.
    if (purpose == SearchPurpose::kAutocomplete && !names.insert(Folded(candidate.name)).second) {
      continue;
    }
    const std::optional<geocoder::Point> point = CandidatePoint(locator, candidate);
    const std::optional<geocoder::Point> lonlat =
        point ? locator.LonLatOf(*point) : std::optional<geocoder::Point>();
    candidates.push_back(ShownCandidate{&candidate, rank, point, lonlat});
    // Pushed in step with candidates, since the indices from ArrangeInArea are used on both lists.
    places.push_back(GeoOf(lonlat));
  }

  JsonWriter json(out);
  json.BeginObject();
  json.Key("type").String("FeatureCollection");
  json.Key("geocoding").BeginObject();
  json.Key("query");
  WriteQuery(json, query);
  json.Key("warnings").BeginArray();
  if (resultOutside) json.String("the answer lies outside the boundary asked for, so it is left out");
  json.EndArray();
  WriteOutcome(json, result);
  if (purpose == SearchPurpose::kSearch) {
    json.Key("closeNames").BeginArray();
    for (const geocoder::Candidate* candidate : closeNames) {
      json.BeginObject();
      json.Key("name").String(candidate->name);
      json.Key("label").String(AddressLabel(candidate->name, number, numberAfterName));
      json.Key("score").Integer(candidate->score);
      json.EndObject();
    }
    json.EndArray();
  }
  json.EndObject();
  json.Key("features").BeginArray();
  std::size_t features = 0;
  if (resultShown) {
    WriteResultFeature(json, result, resultName,
                       AddressLabel(resultName, number, numberAfterName), query, resultAt);
    ++features;
  }
  // The result keeps first place whatever its distance from the focus, and counts towards the
  // size: size 5 leaves room for 4 candidates. The cut comes after arranging, so with a focus the
  // nearest are the ones kept.
  for (const std::size_t i : ArrangeInArea(places, query.area)) {
    if (features >= static_cast<std::size_t>(query.size)) break;
    WriteCandidateFeature(json, candidates[i],
                          AddressLabel(candidates[i].candidate->name, number, numberAfterName),
                          query, places[i]);
    ++features;
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace geofind::web
