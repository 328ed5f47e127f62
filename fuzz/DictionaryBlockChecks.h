// Checks that the loaded dictionary block is well formed: header offsets in
// order, every entry a string terminated inside its region, replacements in
// key/replacement pairs, and no lower-case ASCII letter stored.
#pragma once

#include "fuzz/FuzzChecks.h"
#include "module/ModuleState.h"
#include "names/DictionaryBlock.h"

namespace fuzz {

inline void CheckDictionaryBlock() {
  const DictionaryBlock* block = dictionaryBlock;
  if (block == nullptr) return;
  FUZZ_CHECK(block->cutOffStart == 12, "cutOffStart %d", block->cutOffStart);
  FUZZ_CHECK(block->replacementStart >= 12 && block->replacementStart <= block->totalSize,
             "replacementStart %d totalSize %d", block->replacementStart, block->totalSize);
  const char* bytes = block->bytes();
  // Each region ends with the terminator of its last string.
  const int32_t ends[2] = {block->replacementStart, block->totalSize};
  int32_t at = block->cutOffStart;
  for (int region = 0; region < 2; ++region) {
    long strings = 0;
    while (at < ends[region]) {
      const void* nul = std::memchr(bytes + at, '\0', static_cast<std::size_t>(ends[region] - at));
      FUZZ_CHECK(nul != nullptr, "entry at %d runs past its region", at);
      for (const char* c = bytes + at; c != nul; ++c) {
        FUZZ_CHECK(!(*c >= 'a' && *c <= 'z'), "lower-case byte stored at %ld", long(c - bytes));
      }
      at = static_cast<int32_t>(static_cast<const char*>(nul) - bytes) + 1;
      ++strings;
    }
    if (region == 1) FUZZ_CHECK(strings % 2 == 0, "%ld replacement strings: not pairs", strings);
  }
}

}  // namespace fuzz
