// The canonical form in which names are compared: two spellings of one
// name that differ only in letter case or blanks have the same form.
#pragma once

#include <string>
#include <string_view>

namespace geocoder {

// ASCII letters lower-cased, runs of blanks (space, tab) collapsed into one
// space, blanks at both ends dropped; other bytes kept as they are.
std::string CanonicalName(std::string_view utf8);

}  // namespace geocoder
