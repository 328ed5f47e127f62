// One line of an abbreviation dictionary file, read the same way by the
// sizing pass and the filling pass of the loader.
#pragma once

#include <cstddef>
#include <cstdint>

// Sections are named by the position of their keyword in the keyword list
// ("WORD PART   CUTWORD CUTPART"); any other position is a section whose
// lines are ignored.
enum DictionarySection : int32_t {
  eWordReplacements = 0,
  ePartReplacements = 5,
  eWordCutOffs = 12,
  ePartCutOffs = 20
};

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
