// The process-wide abbreviation dictionary: one block of falloc_ memory, a
// header of three offsets followed by NUL-terminated upper-case strings.
//   cutOffStart .. replacementStart: cut-off entries (part cut-offs, then
//     word cut-offs), one string each;
//   replacementStart .. totalSize: replacement pairs (part replacements,
//     then word replacements), key then replacement; a replacement whose
//     first byte is kDeletionMarker removes its key.
// Word entries carry one space before and after, so they match whole words.
#pragma once

#include <cstdint>

struct DictionaryBlock {
  int32_t cutOffStart;       // always 12
  int32_t replacementStart;
  int32_t totalSize;         // bytes in the whole block

  const char* bytes() const { return reinterpret_cast<const char*>(this); }
};

constexpr char kDeletionMarker = '\x01';

// Loads the dictionary file at `path` (FindObject::Init).
bool LoadDictionary(const char* path);
