// A coordinate as a person or a spreadsheet writes it: a decimal number,
// blanks around it allowed. strtod and stod also read hexadecimal ("0x10"
// as 16) and follow the C locale; a coordinate column holding "0x10" is a
// mistake to report, not a point to look up.
#pragma once

#include <string>

namespace geofind {

// True when `text` is one decimal number (sign, digits, point, exponent;
// "inf" and "nan" too, which the lookup then refuses as not finite), with
// spaces or tabs around it. A number beyond double's range reads as an
// infinity of its sign.
bool ReadDecimalNumber(const std::string& text, double* value);

}  // namespace geofind
