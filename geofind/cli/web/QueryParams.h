// The query parameters of a request, checked: only the names an endpoint
// knows, each at most once, numbers in range. Anything else is a bad
// request (HttpError 400) naming the parameter. It reads the decoded pairs
// of the URL's query (Request::query), never the body.
//
// A parameter may have several names (the conventional one and an older
// alias, "size" and "limit"): the readers that take a list of names read
// whichever is given and refuse a request that gives two of them.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geofind/cli/web/HttpMessage.h"

namespace geofind::web {

// name, value; decoded, in the order sent.
using ParamMap = std::vector<std::pair<std::string, std::string>>;

class QueryParams {
 public:
  using Names = std::initializer_list<const char*>;

  // Throws HttpError for a parameter not in `known` or given twice. Keeps a
  // reference to `params`.
  QueryParams(const ParamMap& params, Names known);
  QueryParams(const Request& request, Names known) : QueryParams(request.query, known) {}

  bool Has(Names names) const;
  std::optional<std::string> Text(Names names) const;
  // Throws HttpError when absent.
  std::string RequiredText(Names names) const;
  // An integer in [min, max]; `fallback` when absent. Throws HttpError.
  int Integer(Names names, int min, int max, int fallback) const;
  // A finite number; unset when absent. Throws HttpError.
  std::optional<double> Number(Names names) const;

 private:
  // The one of `names` that is given, with its value (null: none); throws
  // HttpError when two of them are.
  const std::pair<std::string, std::string>* Lookup(Names names) const;

  const ParamMap& params_;
};

}  // namespace geofind::web
