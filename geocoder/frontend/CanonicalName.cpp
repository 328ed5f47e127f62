/*
 * Folds a name byte by byte, holding a blank back until another character follows, so " Main  ST "
 * becomes "main st".
 */
#include "geocoder/frontend/CanonicalName.h"

namespace geocoder {

std::string CanonicalName(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  bool pendingBlank = false;
  for (const char c : utf8) {
    if (c == ' ' || c == '\t') {
      // Stays false while nothing is written, dropping leading blanks.
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out.push_back(' ');
    pendingBlank = false;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

}  // namespace geocoder
