/*
 * Escapes control characters one byte at a time, so that a message stays on one line.
 */
#include "geofind/cli/OneLine.h"

#include <cstdio>

namespace geofind {

std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes would be negative and fall below 0x20; as unsigned values
    // they pass through unchanged.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      char escaped[8];
      // An escape byte, 27, becomes \x1B: four characters and the terminator, which fit the
      // buffer.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      line += escaped;
    } else {
      line.push_back(c);
    }
  }
  return line;
}

}  // namespace geofind
