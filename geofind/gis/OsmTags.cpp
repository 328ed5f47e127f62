#include "geofind/gis/OsmTags.h"

namespace gis {

namespace {

// Reads a quoted string at `at` (which must be at the opening quote) into
// `out`; false when there is none.
bool ReadQuoted(std::string_view text, std::size_t* at, std::string* out) {
  if (*at >= text.size() || text[*at] != '"') return false;
  out->clear();
  for (std::size_t i = *at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      out->push_back(text[++i]);
    } else if (c == '"') {
      *at = i + 1;
      return true;
    } else {
      out->push_back(c);
    }
  }
  return false;
}

}  // namespace

OsmTags ParseOtherTags(std::string_view text) {
  OsmTags tags;
  std::size_t at = 0;
  std::string key, value;
  while (at < text.size()) {
    if (!ReadQuoted(text, &at, &key)) break;
    if (text.substr(at, 2) != "=>") break;
    at += 2;
    if (!ReadQuoted(text, &at, &value)) break;
    tags.emplace_back(key, value);
    if (at < text.size() && text[at] == ',') ++at;
  }
  return tags;
}

std::string TagValue(const OsmTags& tags, std::string_view key) {
  for (const auto& [k, v] : tags) {
    if (k == key) return v;
  }
  return {};
}

}  // namespace gis
