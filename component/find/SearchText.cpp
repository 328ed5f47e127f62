// Taking the search text apart: the crossing of two streets written as
// "First && Second", and a house number before or after a street name.
// Both work in place and leave the bare names behind for the name search.

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "find/FindImpl.h"
#include "find/TextScan.h"
#include "host/TextUtil.h"

namespace {
// Reads a base-10 number at `text` as strtol does where long is 32 bits:
// a value beyond the signed 32-bit range saturates to its nearer end. False
// when no digit was read; else *end (when asked for) is the first character
// after the number.
bool ReadNumber(const char* text, int32_t* number, const char** end) {
  char* stop = nullptr;
  long value = std::strtol(text, &stop, 10);
  if (stop == text) return false;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  *number = static_cast<int32_t>(value);
  if (end != nullptr) *end = stop;
  return true;
}
}  // namespace

bool FindImpl::SplitIntersection() {
  if (searchText[0] == '\0') return false;
  bool split = false;
  // The walk covers the text as it stood, also beyond the terminators each
  // split writes, so every further "&&" splits again: searchText keeps what
  // stood before the first, secondText what follows the last.
  const std::size_t length = std::strlen(searchText);
  for (std::size_t i = 0; i < length; ++i) {
    if (searchText[i] != '&' || searchText[i + 1] != '&') continue;
    searchText[i] = '\0';
    // The text after "&&" may be up to 253 characters, the second street
    // buffer holds 127: the street, without its leading blanks, is cut to
    // fit.
    const char* second = searchText + i + 2;
    while (*second != '\0' && std::isspace(static_cast<unsigned char>(*second))) ++second;
    strcpyn(secondText, second, sizeof secondText);
    rtrim(searchText);
    ltrim(secondText);
    mode = eModeFirstStreet;
    split = true;
  }
  return split;
}

bool FindImpl::TakeHouseNumber(char* text, int32_t* number) {
  *number = 0;
  int32_t value = 0;

  if (!numberAfterName) {
    // "12 Main St", "12a Main St", "12-14 Main St", "12 - 14 Main St".
    const char* p = SkipBlanks(text);
    if (p == nullptr) return false;
    const char* e = nullptr;
    if (!ReadNumber(p, &value, &e)) return false;
    const char* q = nullptr;
    if (vnIsAlpha(static_cast<unsigned char>(*e))) {
      q = SkipWordAndBlanks(e);  // a letter suffix and the blanks after it
    } else {
      q = SkipBlanks(e);
      if (q == nullptr) return false;  // only a number, no name
      if (*q == '-') q = SkipWordAndBlanks(q + 1);  // the range's second number
    }
    if (q == nullptr) return false;
    std::memmove(text, q, std::strlen(q) + 1);
    *number = value;
    return true;
  }

  // "Main St 12", "Main St 12a", "Main St 12-14", "Main St 12 - 14".
  const char* s = SkipBlanks(text);
  if (s == nullptr) return false;
  const char* end = s + std::strlen(s);
  const char* last = PreviousToken(s, end);
  if (last == nullptr) return false;
  const char* before = PreviousToken(s, last);
  if (before == nullptr) return false;  // a single token
  const char* cut = nullptr;
  if (*before == '-') {
    const char* first = PreviousToken(s, before);
    if (first == nullptr) return false;
    if (PreviousToken(s, first) == nullptr) return false;  // no name before the range
    if (!ReadNumber(first, &value, nullptr)) return false;
    cut = first;
  } else {
    if (!ReadNumber(last, &value, nullptr)) return false;
    cut = last;
  }
  // cut lies after s: a token stands before it.
  char* name = text + (s - text);
  name[cut - s - 1] = '\0';
  rtrim(name);
  std::memmove(text, name, std::strlen(name) + 1);
  *number = value;
  return true;
}
