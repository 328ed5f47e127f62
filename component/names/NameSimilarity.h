// Word-by-word similarity of two names, for ranking close matches. Plain
// functions: no state, no allocation, bounded work (at most 8 x 8 word pairs
// of at most 40 characters each).
#pragma once

#include <cstdint>
#include <cstring>

#include "host/TextUtil.h"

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

// --- Definitions (header only, so that hosts compile the very same) ---

namespace name_similarity_detail {
// Each name is compared through an upper-case copy of this size, so at most
// its first 99 characters take part.
constexpr std::size_t kSimilarityBuffer = 100;

// Order penalty per pair of words that come in the opposite order.
constexpr int32_t kOrderPenalty = 10;

inline bool IsWordDelimiter(char c) { return c == ' ' || c == '.' || c == ',' || c == ';'; }

inline int ClampLength(const char* word, int length) {
  if (word == nullptr || length <= 0) return 0;
  if (length > kMaxWordLength) length = kMaxWordLength;
  int real = 0;
  while (real < length && word[real] != '\0') ++real;
  return real;
}
}  // namespace name_similarity_detail

inline int SplitWords(const char* name, int32_t starts[kMaxNameWords],
                      int32_t lengths[kMaxNameWords]) {
  if (name == nullptr) return 0;
  int count = 0;
  int32_t position = 0;
  while (count < kMaxNameWords) {
    while (name[position] != '\0' && name_similarity_detail::IsWordDelimiter(name[position]))
      ++position;
    if (name[position] == '\0') break;
    int32_t start = position;
    while (name[position] != '\0' && !name_similarity_detail::IsWordDelimiter(name[position]))
      ++position;
    int32_t length = position - start;
    starts[count] = start;
    lengths[count] = length < kMaxWordLength ? length : kMaxWordLength;
    ++count;
  }
  return count;
}

inline int CommonSubsequenceLength(const char* a, int lengthA, const char* b, int lengthB) {
  lengthA = name_similarity_detail::ClampLength(a, lengthA);
  lengthB = name_similarity_detail::ClampLength(b, lengthB);
  if (lengthA == 0 || lengthB == 0) return 0;
  // Bit-parallel form of the classic table (Crochemore, Iliopoulos, Pinzon
  // and Reid): bit j of `row` is 0 where the answer for the bytes of `a`
  // read so far grows at b[j], so the answer is the number of 0 bits. Words
  // hold at most kMaxWordLength (40) bytes, so one 64-bit word holds a row.
  static_assert(kMaxWordLength < 64, "a row of the table fits one word");
  // where[byte]: bit j set when b[j] is that byte. Only the entries of the
  // bytes of the two words are ever read, so only those are cleared.
  uint64_t where[256];
  for (int i = 0; i < lengthA; ++i) where[static_cast<unsigned char>(a[i])] = 0;
  for (int j = 0; j < lengthB; ++j) where[static_cast<unsigned char>(b[j])] = 0;
  for (int j = 0; j < lengthB; ++j) where[static_cast<unsigned char>(b[j])] |= uint64_t{1} << j;
  const uint64_t all = (uint64_t{1} << lengthB) - 1;
  uint64_t row = all;
  for (int i = 0; i < lengthA; ++i) {
    const uint64_t matches = row & where[static_cast<unsigned char>(a[i])];
    row = ((row + matches) | (row - matches)) & all;
  }
  return lengthB - __builtin_popcountll(row);
}

inline int32_t NameSimilarity(const char* candidate, const char* search) {
  if (candidate == nullptr || search == nullptr) return 0;
  char candidateCopy[name_similarity_detail::kSimilarityBuffer];
  char searchCopy[name_similarity_detail::kSimilarityBuffer];
  strcpyn(candidateCopy, candidate, sizeof(candidateCopy));
  strcpyn(searchCopy, search, sizeof(searchCopy));
  vnStrUpr(candidateCopy);
  vnStrUpr(searchCopy);

  int32_t candidateStarts[kMaxNameWords], candidateLengths[kMaxNameWords];
  int32_t searchStarts[kMaxNameWords], searchLengths[kMaxNameWords];
  const int c = SplitWords(candidateCopy, candidateStarts, candidateLengths);
  const int s = SplitWords(searchCopy, searchStarts, searchLengths);
  if (c == 0 || s == 0) return 0;

  int matrix[kMaxNameWords][kMaxNameWords];
  int32_t total = 0;
  for (int i = 0; i < c; ++i) total += candidateLengths[i];
  for (int j = 0; j < s; ++j) total += searchLengths[j];
  for (int i = 0; i < c; ++i) {
    for (int j = 0; j < s; ++j) {
      matrix[i][j] =
          CommonSubsequenceLength(candidateCopy + candidateStarts[i], candidateLengths[i],
                                  searchCopy + searchStarts[j], searchLengths[j]);
    }
  }

  // Greedy pairing. A zero is a value like any other: once every cell left
  // is zero, the first cell (0, 0) wins, even when candidate word 0 already
  // has a partner (the new partner replaces it).
  int partner[kMaxNameWords];
  for (int i = 0; i < c; ++i) partner[i] = -1;
  int32_t matched = 0;
  const int pairs = c < s ? c : s;
  for (int round = 0; round < pairs; ++round) {
    int bestI = 0, bestJ = 0, bestValue = -1;
    for (int i = 0; i < c; ++i) {
      for (int j = 0; j < s; ++j) {
        if (matrix[i][j] > bestValue) {
          bestValue = matrix[i][j];
          bestI = i;
          bestJ = j;
        }
      }
    }
    matched += bestValue;
    partner[bestI] = bestJ;
    for (int j = 0; j < s; ++j) matrix[bestI][j] = 0;
    for (int i = 0; i < c; ++i) matrix[i][bestJ] = 0;
  }

  // matched <= total / 2, so 0 <= score <= 100 here.
  int32_t score = matched * 200 / total;
  int previousPartner = -1;
  for (int i = 0; i < c; ++i) {
    if (partner[i] < 0) continue;
    if (previousPartner >= 0 && partner[i] < previousPartner) {
      score = score > name_similarity_detail::kOrderPenalty
                  ? score - name_similarity_detail::kOrderPenalty
                  : 0;
    }
    previousPartner = partner[i];
  }
  return score;
}
