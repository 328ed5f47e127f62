/*
 * Splits an address point's number text into a leading whole number and a normalised suffix in one
 * left-to-right scan.
 */
#include "geofind/prepare/HouseNumber.h"

#include "geofind/session/AddressPoints.h"

namespace prepare {

namespace {
constexpr int32_t kLargestNumber = 999999999;
}

std::optional<HouseNumber> ParseHouseNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at == text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
  int64_t value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    // Tested after each digit, so value stays below ten billion and cannot overflow int64_t
    // however long the digits run.
    if (value > kLargestNumber) return std::nullopt;
    ++at;
  }
  if (value == 0) return std::nullopt;
  HouseNumber number;
  number.value = static_cast<int32_t>(value);
  number.suffix = geocoder::NumberKey(text.substr(at));
  return number;
}

}  // namespace prepare
