// Scanning functions for taking a search text apart. Blanks here are tab,
// line feed, form feed, carriage return and space; vertical tab is not a
// blank. A token is a run of characters that are neither blanks nor '-', or
// a single '-'. "None" is a null pointer.
#pragma once
#include "host/TextUtil.h"

// True for the five blank characters.
bool IsBlank(char c);

// The first character at or after `text` that is not a blank; null when that
// character is the terminator.
const char* SkipBlanks(const char* text);

// Skips blanks, then letters and digits, then blanks again; the position
// reached, or null when it is the terminator.
const char* SkipWordAndBlanks(const char* text);

// The start of the token that ends before `position`, blanks between them
// skipped; null when only blanks (or nothing) stand between `start` and
// `position`. REQUIRES: start <= position, both in one text.
const char* PreviousToken(const char* start, const char* position);

// --- Definitions (header only, so that hosts compile the very same) ---

inline bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

inline const char* SkipBlanks(const char* text) {
  while (IsBlank(*text)) ++text;
  return *text != '\0' ? text : nullptr;
}

inline const char* SkipWordAndBlanks(const char* text) {
  while (IsBlank(*text)) ++text;
  while (vnIsAlphaNum(static_cast<unsigned char>(*text))) ++text;
  return SkipBlanks(text);
}

inline const char* PreviousToken(const char* start, const char* position) {
  if (position == start) return nullptr;
  const char* p = position - 1;
  while (p > start && IsBlank(*p)) --p;
  if (IsBlank(*p)) return nullptr;  // only blanks from start on
  if (*p == '-') return p;          // a dash is a token by itself
  // Now *p is the last character of a word; walk back to its first.
  while (p > start && !IsBlank(p[-1]) && p[-1] != '-') --p;
  return p;
}
