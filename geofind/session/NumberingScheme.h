// How a street numbers its houses, as `geofind prepare` reads it from the
// street's address points and writes it on each of its segments (field
// SCHEME): odd numbers on one side and even ones on the other; consecutive
// numbers up one side and back down the other; or both sides mixed. The
// scheme tells which numbers are neighbours along one side of a street, for
// ranges, interpolation between address points, parity fallbacks and
// reverse lookups alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace geocoder {

enum class NumberingScheme {
  kOddEven,      // one parity a side: 1, 3, 5 facing 2, 4, 6
  kConsecutive,  // 1, 2, 3 ... up one side, the next numbers back down the other
  kMixed,        // consecutive numbers on both sides alike
};

struct NumberingSchemeName {
  NumberingScheme scheme;
  std::string_view name;
};

// The one table of names, as the SCHEME field holds them.
inline constexpr std::array<NumberingSchemeName, 3> kNumberingSchemeNames{{
    {NumberingScheme::kOddEven, "odd-even"},
    {NumberingScheme::kConsecutive, "consecutive"},
    {NumberingScheme::kMixed, "mixed"},
}};

constexpr std::string_view NameOf(NumberingScheme scheme) {
  for (const NumberingSchemeName& entry : kNumberingSchemeNames) {
    if (entry.scheme == scheme) return entry.name;
  }
  return "";
}

// The scheme written `name`; unset for anything else (an empty field:
// a table made before schemes were read, taken as odd-even by its users).
constexpr std::optional<NumberingScheme> NumberingSchemeNamed(std::string_view name) {
  for (const NumberingSchemeName& entry : kNumberingSchemeNames) {
    if (entry.name == name) return entry.scheme;
  }
  return std::nullopt;
}

// True when `a` and `b` may stand next to each other on one side of a
// street numbered by `scheme`: the same parity under odd-even, any two
// numbers otherwise.
constexpr bool SameSideNumbers(NumberingScheme scheme, int64_t a, int64_t b) {
  return scheme != NumberingScheme::kOddEven || ((a - b) % 2 == 0);
}

}  // namespace geocoder
