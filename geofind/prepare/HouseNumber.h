// House numbers as address points write them: "18", "18a", "18 A",
// "12-14", "12/1", "7;9". The leading whole number is what ranges are made
// of; the rest is the suffix.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace prepare {

struct HouseNumber {
  int32_t value = 0;   // the leading number, 1 or more
  std::string suffix;  // what follows it, blanks dropped, ASCII lower-cased ("a", "-14")
};

// Unset when the text does not start with a number from 1 to 999,999,999
// (blanks before it allowed): "A", "", "0", "-3".
std::optional<HouseNumber> ParseHouseNumber(std::string_view text);

}  // namespace prepare
