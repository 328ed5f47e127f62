/*
 * Turns one line of JSON into one line of answer. HandleServeLine checks and parses the line,
 * takes its id and op, and hands the op to Handle, which reads its fields through the small typed
 * readers and calls the Locator. Anything wrong with a field is thrown as RequestError, and
 * HandleServeLine turns it, like the session's own errors, into an error answer. What lasts from
 * one request to the next lives in the Locator: a find leaves its candidates there for later next
 * and candidates requests.
 */
#include "geofind/cli/ServeProtocol.h"

#include <exception>
#include <limits>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "geofind/session/JsonDepth.h"
#include "geofind/session/ResultJson.h"

namespace geofind {

namespace {

using Json = nlohmann::ordered_json;
using geocoder::Error;

// A request that cannot be carried out; becomes {"ok":false,"error":...}.
struct RequestError {
  std::string message;
};

// Takes true and false alone: 1 or "true" is refused, not converted.
bool BoolField(const Json& value, const std::string& name) {
  if (!value.is_boolean()) throw RequestError{"\"" + name + "\" must be true or false"};
  return value.get<bool>();
}

int IntField(const Json& value, const std::string& name) {
  if (!value.is_number_integer()) throw RequestError{"\"" + name + "\" must be an integer"};
  // The parser holds non-negative integers as unsigned. They are compared as such, because read as
  // signed 18446744073709551615 would become -1 and pass the range check below.
  if (value.is_number_unsigned()) {
    const auto n = value.get<uint64_t>();
    if (n > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
      throw RequestError{"\"" + name + "\" is out of range"};
    }
    return static_cast<int>(n);
  }
  const auto n = value.get<int64_t>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
    throw RequestError{"\"" + name + "\" is out of range"};
  }
  return static_cast<int>(n);
}

// Integers are taken too: 5 is read as 5.0.
double NumberField(const Json& value, const std::string& name) {
  if (!value.is_number()) throw RequestError{"\"" + name + "\" must be a number"};
  return value.get<double>();
}

std::string TextField(const Json& value, const std::string& name) {
  if (!value.is_string()) throw RequestError{"\"" + name + "\" must be a string"};
  return value.get<std::string>();
}

// Null if the member is absent. A member given as JSON null is present, so the field readers
// refuse it instead of treating it as left out. The pointer reaches into `request` and is good
// only as long as that lives.
const Json* Member(const Json& request, const char* name) {
  auto it = request.find(name);
  return it == request.end() ? nullptr : &*it;
}

// Settings by their field names, as the settings table parses them. All
// are read before any is applied, so a bad one changes nothing; the ranges
// are checked by the session when it applies them.
geocoder::Settings ReadSettings(const Json& request) {
  geocoder::Settings settings;
  for (const auto& [name, value] : request.items()) {
    // These two belong to the request itself; looked up as settings they would be refused as
    // unknown.
    if (name == "op" || name == "id") continue;
    const geocoder::SettingRow* row = geocoder::FindSettingRow(name, geocoder::SettingNaming::kJson);
    if (row == nullptr) throw RequestError{"unknown setting \"" + name + "\""};
    // The row's kind decides which JSON type is accepted: a count or unit refuses 2.0, since that
    // is not an integer in JSON terms, while a number takes both 2 and 2.5.
    switch (row->kind) {
      case geocoder::SettingKind::kSwitch:
        row->request(settings, BoolField(value, name));
        break;
      case geocoder::SettingKind::kCount:
      case geocoder::SettingKind::kUnit:
        row->request(settings, IntField(value, name));
        break;
      case geocoder::SettingKind::kNumber:
        row->request(settings, NumberField(value, name));
        break;
    }
  }
  return settings;
}

Json Handle(geocoder::Locator& locator, const Json& request, const std::string& op) {
  if (op == "set") {
    locator.Apply(ReadSettings(request));
    Json answer;
    answer["ok"] = true;
    return answer;
  }
  if (op == "get") {
    Json answer;
    answer["ok"] = true;
    const Json settings = geocoder::SettingsJson(locator.settings());
    // The JSON type keeps insertion order, so "ok" comes first, then the settings, then the two
    // table flags.
    for (const auto& [name, value] : settings.items()) answer[name] = value;
    answer["hasAddressColumns"] = locator.hasAddressColumns();
    answer["hasRegionTable"] = locator.hasRegionTable();
    return answer;
  }
  if (op == "find") {
    geocoder::FindRequest find;
    find.drainCandidates = false;
    // An absent member leaves the request's field as it was initialised; an empty string is
    // present and is passed on.
    if (const Json* text = Member(request, "text")) find.text = TextField(*text, "text");
    if (const Json* region = Member(request, "region")) {
      find.region = TextField(*region, "region");
    }
    if (const Json* restart = Member(request, "restart")) {
      find.restart = BoolField(*restart, "restart");
    }
    return geocoder::FindResultJson(locator.Find(find), false);
  }
  if (op == "reverse") {
    const Json* x = Member(request, "x");
    const Json* y = Member(request, "y");
    if (x == nullptr || y == nullptr) throw RequestError{"reverse needs \"x\" and \"y\""};
    geocoder::ReverseRequest reverse;
    // Not finite numbers are the lookup's to refuse, with its message.
    if (!x->is_number()) throw RequestError{"\"x\" must be a number"};
    if (!y->is_number()) throw RequestError{"\"y\" must be a number"};
    reverse.x = x->get<double>();
    reverse.y = y->get<double>();
    if (const Json* lonlat = Member(request, "lonlat")) reverse.lonlat = BoolField(*lonlat, "lonlat");
    if (const Json* m = Member(request, "maxDistance")) {
      reverse.maxDistance = NumberField(*m, "maxDistance");
    }
    if (const Json* m = Member(request, "addressDistance")) {
      reverse.addressPointDistance = NumberField(*m, "addressDistance");
    }
    if (const Json* n = Member(request, "candidates")) {
      reverse.candidates = IntField(*n, "candidates");
      // Checked before the lookup runs: 1000 passes and 1001 is refused. 0 is allowed and leaves
      // the candidate list out of the answer below.
      if (reverse.candidates < 0 || reverse.candidates > 1000) {
        throw RequestError{"\"candidates\" must be 0 to 1000"};
      }
    }
    // Kept per thread (a serve session answers on one), refilled by every
    // lookup so that its storage is reused.
    thread_local geocoder::ReverseResult kept;
    locator.Reverse(reverse, &kept);
    return geocoder::ReverseResultJson(kept, reverse.candidates > 0);
  }
  if (op == "next") {
    Json answer;
    answer["ok"] = true;
    std::optional<geocoder::Candidate> next = locator.NextCandidate();
    // Running out of candidates is no error: the answer is still ok, with a null candidate.
    answer["candidate"] = next ? geocoder::CandidateJson(*next) : Json(nullptr);
    return answer;
  }
  if (op == "candidates") {
    // Made an array from the start: a default Json is null, and with nothing to drain the answer
    // would say null instead of [].
    Json list = Json::array();
    for (const geocoder::Candidate& candidate : locator.DrainCandidates()) {
      list.push_back(geocoder::CandidateJson(candidate));
    }
    Json answer;
    answer["ok"] = true;
    answer["candidates"] = std::move(list);
    return answer;
  }
  if (op == "normalize") {
    const Json* text = Member(request, "text");
    if (text == nullptr) throw RequestError{"normalize needs \"text\""};
    const auto [changed, rewritten] = locator.Normalize(TextField(*text, "text"));
    Json answer;
    answer["ok"] = true;
    answer["changed"] = changed;
    answer["text"] = rewritten;
    return answer;
  }
  if (op == "score") {
    const Json* a = Member(request, "a");
    const Json* b = Member(request, "b");
    if (a == nullptr || b == nullptr) throw RequestError{"score needs \"a\" and \"b\""};
    Json answer;
    answer["ok"] = true;
    // Score is static, so neither the session nor its settings play a part.
    answer["score"] = geocoder::Locator::Score(TextField(*a, "a"), TextField(*b, "b"));
    return answer;
  }
  // Ops are compared exactly, so "Find" ends here as well.
  throw RequestError{"unknown op \"" + op + "\""};
}

}  // namespace

std::string HandleServeLine(geocoder::Locator& locator, const std::string& line) {
  // Declared outside the try so that the error answers made in the catch blocks can carry the id
  // too. hasId is separate because null is a valid id: {"id":null} is echoed as null.
  Json id;
  bool hasId = false;
  Json answer;
  try {
    // Done on the raw text before parsing, so this answer carries no id.
    if (!geocoder::JsonDepthWithin(line)) {
      return geocoder::JsonLine(geocoder::ErrorJson(
          "request nested deeper than " + std::to_string(geocoder::kMaxJsonDepth) + " levels"));
    }
    // A key given twice in one object would have one value win without a
    // word ({"x":100,"x":200}): such a request is refused.
    std::vector<std::set<std::string>> keys;
    std::string duplicate;
    // Keeps one set of keys for each object still open, the innermost last, so the same key in an
    // outer and an inner object is no repeat. For {"x":100,"x":200} the second insert of "x" fails
    // and duplicate becomes "x". Later repeats do not replace the first one found.
    const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
      if (event == Json::parse_event_t::object_start) {
        keys.emplace_back();
      } else if (event == Json::parse_event_t::object_end && !keys.empty()) {
        keys.pop_back();
      } else if (event == Json::parse_event_t::key && !keys.empty() && duplicate.empty() &&
                 !keys.back().insert(parsed.get<std::string>()).second) {
        duplicate = parsed.get<std::string>();
      }
      // False would drop the value from the parsed request.
      return true;
    };
    // The last argument turns parse exceptions off: bad syntax gives a discarded value. That is
    // tested first, since a repeated key may have been noted before the syntax broke.
    const Json request = Json::parse(line, noteKeys, false);
    if (request.is_discarded()) {
      answer = geocoder::ErrorJson("malformed JSON");
    } else if (!duplicate.empty()) {
      answer = geocoder::ErrorJson("the request names \"" + duplicate + "\" twice");
    } else if (!request.is_object()) {
      answer = geocoder::ErrorJson("a request must be a JSON object");
    } else {
      // Taken before the op is looked at, so a missing or unknown op still gets its id back.
      if (const Json* given = Member(request, "id")) {
        id = *given;
        hasId = true;
      }
      const Json* op = Member(request, "op");
      if (op == nullptr || !op->is_string()) {
        answer = geocoder::ErrorJson("a request needs \"op\", a string");
      } else {
        answer = Handle(locator, request, op->get<std::string>());
      }
    }
  } catch (const RequestError& error) {
    answer = geocoder::ErrorJson(error.message);
  } catch (const Error& error) {
    answer = geocoder::ErrorJson(error.what());
  } catch (const std::bad_alloc&) {
    // Must stand before std::exception, its base class, or the answer would carry the library's
    // own text.
    answer = geocoder::ErrorJson("out of memory");
  } catch (const std::exception& error) {
    answer = geocoder::ErrorJson(error.what());
  }
  if (hasId) answer["id"] = id;
  try {
    return geocoder::JsonLine(answer);
  } catch (...) {
    // A constant, so that it depends on no further JSON writing; it carries no id.
    return "{\"ok\":false,\"error\":\"answer cannot be written\"}";
  }
}

}  // namespace geofind
