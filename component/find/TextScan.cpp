#include "find/TextScan.h"

#include "host/TextUtil.h"

bool IsBlank(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

const char* SkipBlanks(const char* text) {
  while (IsBlank(*text)) ++text;
  return *text != '\0' ? text : nullptr;
}

const char* SkipWordAndBlanks(const char* text) {
  while (IsBlank(*text)) ++text;
  while (vnIsAlphaNum(static_cast<unsigned char>(*text))) ++text;
  return SkipBlanks(text);
}

const char* PreviousToken(const char* start, const char* position) {
  if (position == start) return nullptr;
  const char* p = position - 1;
  while (p > start && IsBlank(*p)) --p;
  if (IsBlank(*p)) return nullptr;  // only blanks from start on
  if (*p == '-') return p;          // a dash is a token by itself
  // Now *p is the last character of a word; walk back to its first.
  while (p > start && !IsBlank(p[-1]) && p[-1] != '-') --p;
  return p;
}
