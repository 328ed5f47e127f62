// Name rewriting without a table to search: `geofind normalize`.
#pragma once

#include <string>
#include <utility>

namespace geocoder {

// `text` rewritten through the dictionary at `dictionaryPath`; first:
// whether anything was rewritten. Throws Error for an unreadable dictionary
// or a text of more than 79 bytes.
std::pair<bool, std::string> NormalizeWithDictionary(const std::string& dictionaryPath,
                                                     const std::string& text);

}  // namespace geocoder
