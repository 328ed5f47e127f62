/*
 * Writes one JSON value and a line end to standard output, and flushes at once in both forms.
 */
#include "geofind/cli/JsonOutput.h"

#include <iostream>

#include "geofind/session/ResultJson.h"

namespace geofind {

void PrintJson(const nlohmann::ordered_json& json, bool pretty) {
  if (pretty) {
    std::cout << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << std::endl;
  } else {
    std::cout << geocoder::JsonLine(json) << std::endl;
  }
}

}  // namespace geofind
