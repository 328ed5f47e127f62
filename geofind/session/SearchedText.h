// What a search text asks for, taken apart the way the component takes it
// apart before its name search: the crossing of two streets written
// "First && Second", and a house number before or after the street name.
// The session needs it to tell, in words, what was searched.
#pragma once

#include <optional>
#include <string>

namespace geocoder {

struct SearchedText {
  std::string street;        // the bare name (the first street of a crossing)
  std::string secondStreet;  // the second street of a crossing; empty otherwise
  bool crossing = false;
  std::optional<int> number;  // the house number, when the text holds one
};

SearchedText ParseSearchedText(const std::string& text, bool numberAfterName);

}  // namespace geocoder
