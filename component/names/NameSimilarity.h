// Word-by-word similarity of two names, for ranking close matches. Plain
// functions: no state, no allocation, bounded work (at most 8 x 8 word pairs
// of at most 40 characters each).
#pragma once

#include <cstdint>

// At most this many words of a name take part in a comparison.
constexpr int kMaxNameWords = 8;
// Longer words count as this many characters, and only their first this
// many characters are compared.
constexpr int kMaxWordLength = 40;

// Splits `name` into words separated by runs of " .,;" and records, for each
// of the first kMaxNameWords words, its start (byte offset in `name`) and its
// length capped at kMaxWordLength. Returns the number of words recorded
// (0..kMaxNameWords). A null name has no words.
int SplitWords(const char* name, int32_t starts[kMaxNameWords], int32_t lengths[kMaxNameWords]);

// Length of the longest common subsequence of the first `lengthA` bytes of
// `a` and the first `lengthB` bytes of `b`, bytes compared exactly. Each
// word ends early at a NUL; lengths above kMaxWordLength count as
// kMaxWordLength and negative lengths as 0.
int CommonSubsequenceLength(const char* a, int lengthA, const char* b, int lengthB);

// How well `candidate` resembles `search`, ignoring ASCII case: 0 (nothing
// in common, or either has no word) to 100 (the same words in the same
// order). Words are paired greedily by common subsequence length; each pair
// that comes in the opposite order to the one before costs 10 points, and
// the score never drops below 0. Only the first 99 characters of each text
// take part. Null texts score 0.
int32_t NameSimilarity(const char* candidate, const char* search);
