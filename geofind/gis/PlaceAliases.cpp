/*
 * Recognises the tag keys that carry another name of a place and splits the values of such tags
 * into single names. The two steps share no state, and AddAliases takes its value as it comes,
 * without a look at the key.
 */
#include "geofind/gis/PlaceAliases.h"

#include <algorithm>

namespace gis {

namespace {

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsLetter(char c) { return IsLower(c) || (c >= 'A' && c <= 'Z'); }

// "de", "gsw", "zh-Hans", "sr-Latn": a language with an optional script.
bool IsLanguage(std::string_view text) {
  // Without a dash `find` gives npos and `language` is the whole text; "zh-Hans" splits into "zh"
  // and "Hans".
  const std::size_t dash = text.find('-');
  const std::string_view language = text.substr(0, dash);
  if (language.size() < 2 || language.size() > 3 ||
      !std::all_of(language.begin(), language.end(), IsLower)) {
    return false;
  }
  if (dash == std::string_view::npos) return true;
  const std::string_view script = text.substr(dash + 1);
  return !script.empty() && script.size() <= 8 &&
         std::all_of(script.begin(), script.end(), IsLetter);
}

}  // namespace

bool IsAliasKey(std::string_view key) {
  for (const std::string_view base : {"alt_name", "official_name", "short_name", "name"}) {
    if (key.substr(0, base.size()) != base) continue;
    const std::string_view rest = key.substr(base.size());
    if (rest.empty()) return base != "name";  // `name` is the name itself
    // "name:de" passes; "name:prefix" leaves "prefix", six letters where a language has two or
    // three, and ends at false.
    if (rest[0] == ':' && IsLanguage(rest.substr(1))) return true;
  }
  return false;
}

void AddAliases(std::string_view value, const std::string& name,
                std::vector<std::string>* aliases) {
  while (!value.empty()) {
    const std::size_t end = value.find(';');
    std::string_view part = value.substr(0, end);
    // An empty rest ends the loop: "A; B;;A" gives A and B once each, and a closing ';' adds
    // nothing.
    value = end == std::string_view::npos ? std::string_view() : value.substr(end + 1);
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
    if (part.empty() || part == name) continue;
    if (std::find(aliases->begin(), aliases->end(), part) != aliases->end()) continue;
    aliases->emplace_back(part);
  }
}

}  // namespace gis
