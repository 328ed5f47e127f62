// Messages on standard error are one line each: a text from the input
// (a field holding a line break, a path with one) is shown escaped.
#pragma once

#include <string>
#include <string_view>

namespace geofind {

// `text` with line breaks and other control characters but the tab
// written as \n, \r and \xNN.
std::string OneLine(std::string_view text);

}  // namespace geofind
