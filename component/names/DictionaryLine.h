// One line of an abbreviation dictionary file, read the same way by the
// sizing pass and the filling pass of the loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/TextUtil.h"

// Sections are named by the position of their keyword in the keyword list
// ("WORD PART   CUTWORD CUTPART"); any other position is a section whose
// lines are ignored.
enum DictionarySection : int32_t {
  eWordReplacements = 0,
  ePartReplacements = 5,
  eWordCutOffs = 12,
  ePartCutOffs = 20
};

// Dictionary files are read through the platform's line reader as this file
// type, opened in this mode; the section keywords are this string of the
// component's resource library.
constexpr int kDictionaryFileType = 15;
constexpr int kDictionaryReadMode = 1;
constexpr int kDictionaryKeywordsString = 1;

// The keyword list is held in a buffer of this size.
constexpr std::size_t kKeywordListSize = 32;
// Dictionary lines are read into buffers of this size; the rest of a longer
// line is skipped by the line reader.
constexpr int kDictionaryLineSize = 80;

// What a data line stores. `key` and `replacement` point into the line
// buffer; a null replacement means the key is deleted. `section` is the
// section the line belongs to (one of the four above).
struct DictionaryEntry {
  int32_t section;
  const char* key;
  const char* replacement;
};

// Reads `line` (NUL-terminated, as the line reader gave it; rewritten in
// place) under the current section `*section`. A header line may change
// *section and stores nothing. Returns true and fills `entry` when the line
// stores an entry; false for ignored lines (blank or indented lines, headers,
// lines without a token, lines under a section whose lines are ignored).
bool ReadDictionaryLine(char* line, const char* keywords, int32_t* section, DictionaryEntry* entry);

// Bytes `entry` takes in the dictionary block.
std::size_t DictionaryEntrySize(const DictionaryEntry& entry);

// --- Definitions (header only, so that hosts compile the very same) ---

namespace dictionary_line_detail {
// The first occurrence of `mark` counts when it stands at the start of the
// line or is not preceded by a backslash.
inline bool HasUnescapedFirst(const char* line, char mark) {
  const char* first = std::strchr(line, mark);
  return first != nullptr && (first == line || first[-1] != '\\');
}

// Removes every backslash; the character after one stays and is not taken
// as an escape itself, so a doubled backslash leaves one.
inline void RemoveEscapes(char* line) {
  char* out = line;
  for (const char* in = line; *in != '\0'; ++in) {
    if (*in == '\\') {
      ++in;
      if (*in == '\0') break;
    }
    *out++ = *in;
  }
  *out = '\0';
}

inline void ReduceSpaceRuns(char* line) {
  char* out = line;
  for (const char* in = line; *in != '\0'; ++in) {
    if (*in == ' ' && out > line && out[-1] == ' ') continue;
    *out++ = *in;
  }
  *out = '\0';
}

inline bool IsBlankOnly(const char* token) {
  for (; *token != '\0'; ++token) {
    if (*token != ' ') return false;
  }
  return true;
}

// The next token at or after *cursor, NUL-terminated in place; null when
// none is left. Runs of the delimiter yield no empty token.
inline char* NextToken(char** cursor, char delimiter) {
  char* p = *cursor;
  while (*p == delimiter) ++p;
  if (*p == '\0') {
    *cursor = p;
    return nullptr;
  }
  char* token = p;
  while (*p != '\0' && *p != delimiter) ++p;
  if (*p != '\0') *p++ = '\0';
  *cursor = p;
  return token;
}

// Like NextToken, but passes over tokens made only of blanks: with the quote
// delimiter the blank between two quoted tokens ("A B" "C") is such a token,
// and storing it would turn the second token into a blank key or
// replacement.
inline char* NextUsefulToken(char** cursor, char delimiter) {
  for (;;) {
    char* token = NextToken(cursor, delimiter);
    if (token == nullptr || !IsBlankOnly(token)) return token;
  }
}

inline void ReadHeader(char* mark, const char* keywords, int32_t* section) {
  char* cursor = mark;
  while (*cursor == '!' || *cursor == ' ') ++cursor;
  char word[kDictionaryLineSize];
  std::size_t length = std::strcspn(cursor, "! ");
  if (length == 0 || length >= sizeof(word)) return;
  std::memcpy(word, cursor, length);
  word[length] = '\0';
  const char* found = std::strstr(keywords, word);
  if (found != nullptr) *section = static_cast<int32_t>(found - keywords);
}
}  // namespace dictionary_line_detail

inline bool ReadDictionaryLine(char* line, const char* keywords, int32_t* section,
                               DictionaryEntry* entry) {
  if (line[0] == '\0' || line[0] == ' ' || line[0] == '\t' || line[0] == '\n') return false;
  for (char* p = line; *p != '\0'; ++p) {
    if (*p == '\t' || *p == '\n') *p = ' ';
  }
  vnStrUpr(line);

  if (dictionary_line_detail::HasUnescapedFirst(line, '!')) {
    dictionary_line_detail::ReadHeader(std::strchr(line, '!'), keywords, section);
    return false;
  }

  const char delimiter = dictionary_line_detail::HasUnescapedFirst(line, '"') ? '"' : ' ';
  dictionary_line_detail::RemoveEscapes(line);
  dictionary_line_detail::ReduceSpaceRuns(line);

  char* cursor = line;
  char* key = dictionary_line_detail::NextUsefulToken(&cursor, delimiter);
  if (key == nullptr) return false;
  switch (*section) {
    case eWordReplacements:
    case ePartReplacements:
      entry->replacement = dictionary_line_detail::NextUsefulToken(&cursor, delimiter);
      break;
    case eWordCutOffs:
    case ePartCutOffs:
      entry->replacement = nullptr;
      break;
    default:
      return false;
  }
  entry->section = *section;
  entry->key = key;
  return true;
}

inline std::size_t DictionaryEntrySize(const DictionaryEntry& entry) {
  const bool word = entry.section == eWordReplacements || entry.section == eWordCutOffs;
  const std::size_t padding = word ? 3 : 1;  // the blanks around a word, and the NUL
  std::size_t size = std::strlen(entry.key) + padding;
  if (entry.section == eWordReplacements || entry.section == ePartReplacements) {
    size += entry.replacement == nullptr ? 2 : std::strlen(entry.replacement) + padding;
  }
  return size;
}
