/*
 * Scans the text once, tracking depth and whether it is inside a string, and stops at the first
 * bracket past the limit.
 */
#include "geofind/session/JsonDepth.h"

namespace geocoder {

bool JsonDepthWithin(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character, a quote say, ends nothing
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The depth is unsigned: a stray closing bracket at 0 must not wrap it.
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace geocoder
