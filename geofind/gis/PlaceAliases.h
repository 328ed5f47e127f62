// The other names an OpenStreetMap place goes by, from its tags: name:<lang>
// (name:de, name:zh-Hans), alt_name, official_name, short_name (and their
// languages, alt_name:fr), each possibly a list split by ';'. Keys that hold
// no name of the place (name:prefix, name:etymology, name:pronunciation)
// are not aliases.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gis {

bool IsAliasKey(std::string_view key);

// Adds the names of `value` (split at ';', blanks around each trimmed) to
// `aliases`, except `name` itself and names already there.
void AddAliases(std::string_view value, const std::string& name,
                std::vector<std::string>* aliases);

}  // namespace gis
