// Printing one JSON result on standard output, as find and reverse do.
#pragma once

#include <nlohmann/json.hpp>

namespace geofind {

// `json` on one line, or indented by two when `pretty`; text that is not
// valid UTF-8 is replaced rather than thrown over.
void PrintJson(const nlohmann::ordered_json& json, bool pretty);

}  // namespace geofind
