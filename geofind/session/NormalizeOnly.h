// Name rewriting without a table to search: `geofind normalize`.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace geocoder {

// `text` rewritten through the dictionary at `dictionaryPath`; first:
// whether anything was rewritten. Throws Error for an unreadable dictionary
// (or one that is no text) or a text of more than 79 bytes; `warnings` (when
// given) gets the dictionary's rules that feed on their own output.
std::pair<bool, std::string> NormalizeWithDictionary(const std::string& dictionaryPath,
                                                     const std::string& text,
                                                     std::vector<std::string>* warnings = nullptr);

}  // namespace geocoder
