/*
 * Checks a request's parameter names once, in the constructor, and converts values when they are
 * asked for. Every reader goes through Lookup(), which finds the one name given out of several
 * that mean the same. Failures are thrown as HttpError with the bad request status.
 */
#include "geofind/cli/web/QueryParams.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "geofind/cli/web/HttpError.h"

namespace geofind::web {

QueryParams::QueryParams(const ParamMap& params, Names known) : params_(params) {
  // A request names a few parameters: comparing each with those before it
  // needs no set of its own.
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::string& name = params[i].first;
    bool isKnown = false;
    for (const char* k : known) isKnown = isKnown || name == k;
    if (!isKnown) throw HttpError(kBadRequest, "unknown parameter \"" + name + "\"");
    // For size=5&size=6 the second one, at i = 1, meets the first at j = 0 and is refused, so
    // Lookup() can stop at the first match of a name.
    for (std::size_t j = 0; j < i; ++j) {
      if (params[j].first == name) {
        throw HttpError(kBadRequest, "parameter \"" + name + "\" is given more than once");
      }
    }
  }
}

const std::pair<std::string, std::string>* QueryParams::Lookup(Names names) const {
  const std::pair<std::string, std::string>* found = nullptr;
  for (const char* name : names) {
    const auto it = std::find_if(params_.begin(), params_.end(),
                                 [name](const auto& param) { return param.first == name; });
    if (it == params_.end()) continue;
    // Two aliases are refused even with equal values, but only once a reader asks for both names
    // together. Has() can therefore throw as well.
    if (found != nullptr) {
      throw HttpError(kBadRequest, "parameters \"" + found->first + "\" and \"" + it->first +
                                       "\" mean the same: give one");
    }
    found = &*it;
  }
  return found;
}

bool QueryParams::Has(Names names) const { return Lookup(names) != nullptr; }

std::optional<std::string> QueryParams::Text(Names names) const {
  const auto* found = Lookup(names);
  if (found == nullptr) return std::nullopt;
  // A parameter given with an empty value yields an empty string, not an unset one, and so
  // satisfies RequiredText() too.
  return found->second;
}

std::string QueryParams::RequiredText(Names names) const {
  std::optional<std::string> value = Text(names);
  if (!value) {
    // The first name is the one reported, so the list must not be empty.
    throw HttpError(kBadRequest, std::string("parameter \"") + *names.begin() + "\" is missing");
  }
  return *value;
}

int QueryParams::Integer(Names names, int min, int max, int fallback) const {
  const auto* found = Lookup(names);
  // The fallback is returned without a range check, so it may lie outside min and max.
  if (found == nullptr) return fallback;
  const std::string& text = found->second;
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars takes no leading space or plus sign, and stop != end refuses a tail as in 5x. A
  // number too large for int sets the error.
  if (text.empty() || error != std::errc() || stop != end || value < min || value > max) {
    throw HttpError(kBadRequest, "parameter \"" + found->first + "\" must be a whole number from " +
                                     std::to_string(min) + " to " + std::to_string(max));
  }
  return value;
}

std::optional<double> QueryParams::Number(Names names) const {
  const auto* found = Lookup(names);
  if (found == nullptr) return std::nullopt;
  const std::string& text = found->second;
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars also reads inf and nan, which only the isfinite test refuses; 1e3 is accepted as
  // 1000.
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
    throw HttpError(kBadRequest, "parameter \"" + found->first + "\" must be a finite number");
  }
  return value;
}

}  // namespace geofind::web
