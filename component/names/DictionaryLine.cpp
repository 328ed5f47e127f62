#include "names/DictionaryLine.h"

#include <cstring>

#include "host/TextUtil.h"

namespace {

// The first occurrence of `mark` counts when it stands at the start of the
// line or is not preceded by a backslash.
bool HasUnescapedFirst(const char* line, char mark) {
  const char* first = std::strchr(line, mark);
  return first != nullptr && (first == line || first[-1] != '\\');
}

// Removes every backslash; the character after one stays and is not taken
// as an escape itself, so a doubled backslash leaves one.
void RemoveEscapes(char* line) {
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

void ReduceSpaceRuns(char* line) {
  char* out = line;
  for (const char* in = line; *in != '\0'; ++in) {
    if (*in == ' ' && out > line && out[-1] == ' ') continue;
    *out++ = *in;
  }
  *out = '\0';
}

bool IsBlankOnly(const char* token) {
  for (; *token != '\0'; ++token) {
    if (*token != ' ') return false;
  }
  return true;
}

// The next token at or after *cursor, NUL-terminated in place; null when
// none is left. Runs of the delimiter yield no empty token.
char* NextToken(char** cursor, char delimiter) {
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
char* NextUsefulToken(char** cursor, char delimiter) {
  for (;;) {
    char* token = NextToken(cursor, delimiter);
    if (token == nullptr || !IsBlankOnly(token)) return token;
  }
}

void ReadHeader(char* mark, const char* keywords, int32_t* section) {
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

}  // namespace

bool ReadDictionaryLine(char* line, const char* keywords, int32_t* section, DictionaryEntry* entry) {
  if (line[0] == '\0' || line[0] == ' ' || line[0] == '\t' || line[0] == '\n') return false;
  for (char* p = line; *p != '\0'; ++p) {
    if (*p == '\t' || *p == '\n') *p = ' ';
  }
  vnStrUpr(line);

  if (HasUnescapedFirst(line, '!')) {
    ReadHeader(std::strchr(line, '!'), keywords, section);
    return false;
  }

  const char delimiter = HasUnescapedFirst(line, '"') ? '"' : ' ';
  RemoveEscapes(line);
  ReduceSpaceRuns(line);

  char* cursor = line;
  char* key = NextUsefulToken(&cursor, delimiter);
  if (key == nullptr) return false;
  switch (*section) {
    case eWordReplacements:
    case ePartReplacements:
      entry->replacement = NextUsefulToken(&cursor, delimiter);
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

std::size_t DictionaryEntrySize(const DictionaryEntry& entry) {
  const bool word = entry.section == eWordReplacements || entry.section == eWordCutOffs;
  const std::size_t padding = word ? 3 : 1;  // the blanks around a word, and the NUL
  std::size_t size = std::strlen(entry.key) + padding;
  if (entry.section == eWordReplacements || entry.section == ePartReplacements) {
    size += entry.replacement == nullptr ? 2 : std::strlen(entry.replacement) + padding;
  }
  return size;
}
