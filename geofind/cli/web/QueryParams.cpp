#include "geofind/cli/web/QueryParams.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

#include "geofind/cli/web/HttpError.h"

namespace geofind::web {

QueryParams::QueryParams(const Request& request, std::initializer_list<const char*> known)
    : request_(request) {
  std::set<std::string> seen;
  for (const auto& [name, value] : request.query) {
    bool isKnown = false;
    for (const char* k : known) isKnown = isKnown || name == k;
    if (!isKnown) throw HttpError(kBadRequest, "unknown parameter \"" + name + "\"");
    if (!seen.insert(name).second) {
      throw HttpError(kBadRequest, "parameter \"" + name + "\" is given more than once");
    }
  }
}

std::optional<std::string> QueryParams::Text(const char* name) const {
  if (!request_.HasParam(name)) return std::nullopt;
  return request_.Param(name);
}

std::string QueryParams::RequiredText(const char* name) const {
  std::optional<std::string> value = Text(name);
  if (!value) throw HttpError(kBadRequest, std::string("parameter \"") + name + "\" is missing");
  return *value;
}

int QueryParams::Integer(const char* name, int min, int max, int fallback) const {
  const std::optional<std::string> text = Text(name);
  if (!text) return fallback;
  int value = 0;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  if (text->empty() || error != std::errc() || stop != end || value < min || value > max) {
    throw HttpError(kBadRequest, std::string("parameter \"") + name +
                                     "\" must be a whole number from " + std::to_string(min) +
                                     " to " + std::to_string(max));
  }
  return value;
}

std::optional<double> QueryParams::Number(const char* name) const {
  const std::optional<std::string> text = Text(name);
  if (!text) return std::nullopt;
  double value = 0.0;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  if (text->empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
    throw HttpError(kBadRequest, std::string("parameter \"") + name + "\" must be a finite number");
  }
  return value;
}

}  // namespace geofind::web
