#include "geofind/session/SearchedText.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "find/FindRules.h"

namespace geocoder {

namespace {

std::string TrimBlanks(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool ReadNumber(const char* text, int* number, const char** end = nullptr) {
  char* stop = nullptr;
  long value = std::strtol(text, &stop, 10);
  if (stop == text) return false;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  *number = static_cast<int>(value);
  if (end != nullptr) *end = stop;
  return true;
}

// The house number and the bare name, as the component's number taking
// reads them: "12 Main St", "12a Main St", "12-14 Main St" with the number
// first, "Main St 12" and "Main St 12-14" with it after the name.
void TakeNumber(SearchedText* searched, bool numberAfterName) {
  const std::string text = searched->street;
  const char* start = text.c_str();
  int value = 0;
  if (!numberAfterName) {
    const char* p = SkipBlanks(start);
    if (p == nullptr) return;
    const char* e = nullptr;
    if (!ReadNumber(p, &value, &e)) return;
    const char* q = nullptr;
    if (std::isalpha(static_cast<unsigned char>(*e))) {
      q = SkipWordAndBlanks(e);
    } else {
      q = SkipBlanks(e);
      if (q == nullptr) return;
      if (*q == '-') q = SkipWordAndBlanks(q + 1);
    }
    if (q == nullptr) return;
    searched->street = TrimBlanks(q);
    searched->number = value;
    return;
  }
  const char* s = SkipBlanks(start);
  if (s == nullptr) return;
  const char* end = s + std::strlen(s);
  const char* last = PreviousToken(s, end);
  if (last == nullptr) return;
  const char* before = PreviousToken(s, last);
  if (before == nullptr) return;
  const char* cut = last;
  if (*before == '-') {
    const char* first = PreviousToken(s, before);
    if (first == nullptr || PreviousToken(s, first) == nullptr) return;
    cut = first;
  }
  if (!ReadNumber(cut, &value)) return;
  searched->street = TrimBlanks(std::string(s, cut));
  searched->number = value;
}

}  // namespace

SearchedText ParseSearchedText(const std::string& text, bool numberAfterName) {
  SearchedText searched;
  const std::size_t split = text.find("&&");
  if (split != std::string::npos) {
    // Every further "&&" splits again: the second street is what follows
    // the last one.
    searched.crossing = true;
    searched.street = TrimBlanks(text.substr(0, split));
    searched.secondStreet = TrimBlanks(text.substr(text.rfind("&&") + 2));
    return searched;
  }
  searched.street = TrimBlanks(text);
  TakeNumber(&searched, numberAfterName);
  return searched;
}

}  // namespace geocoder
