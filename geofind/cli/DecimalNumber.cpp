#include "geofind/cli/DecimalNumber.h"

#include <charconv>
#include <cstdlib>

namespace geofind {

bool ReadDecimalNumber(const std::string& text, double* value) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const std::size_t last = text.find_last_not_of(" \t");
  const char* begin = text.data() + first;
  const char* const end = text.data() + last + 1;
  // from_chars takes no plus sign; one sign only.
  if (*begin == '+' && end - begin > 1 && begin[1] != '-' && begin[1] != '+') ++begin;
  double read = 0.0;
  // The general format is decimal only: "0x10" stops after its 0.
  const auto [stop, error] = std::from_chars(begin, end, read, std::chars_format::general);
  if (stop != end) return false;
  if (error == std::errc::result_out_of_range) {
    // A decimal number too large or too small for a double: strtod gives
    // the infinity or the zero of its sign.
    read = std::strtod(std::string(begin, end).c_str(), nullptr);
  } else if (error != std::errc()) {
    return false;
  }
  *value = read;
  return true;
}

}  // namespace geofind
