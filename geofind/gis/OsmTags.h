// The tags GDAL's OpenStreetMap driver puts into a feature's `other_tags`
// field: "key"=>"value","key2"=>"value2", with \" and \\ escaped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gis {

using OsmTags = std::vector<std::pair<std::string, std::string>>;

// The pairs in their order; a malformed rest is dropped.
OsmTags ParseOtherTags(std::string_view text);

// The value of `key`, or empty.
std::string TagValue(const OsmTags& tags, std::string_view key);

}  // namespace gis
