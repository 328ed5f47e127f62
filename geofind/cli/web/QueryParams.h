// The query parameters of a request, checked: only the names an endpoint
// knows, each at most once, numbers in range. Anything else is a bad
// request (HttpError 400) naming the parameter.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "geofind/cli/web/HttpMessage.h"

namespace geofind::web {

class QueryParams {
 public:
  // Throws HttpError for a parameter not in `known` or given twice.
  QueryParams(const Request& request, std::initializer_list<const char*> known);

  std::optional<std::string> Text(const char* name) const;
  // Throws HttpError when absent.
  std::string RequiredText(const char* name) const;
  // An integer in [min, max]; `fallback` when absent. Throws HttpError.
  int Integer(const char* name, int min, int max, int fallback) const;
  // A finite number; unset when absent. Throws HttpError.
  std::optional<double> Number(const char* name) const;

 private:
  const Request& request_;
};

}  // namespace geofind::web
