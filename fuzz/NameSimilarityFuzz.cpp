// NameSimilarity on arbitrary pairs (input: candidate, NUL, search). The
// score lies in 0..100, a name with words scores 100 against itself, and
// the word splitter records at most its limit of words within the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzChecks.h"
#include "names/NameSimilarity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string candidate = input.Until('\0');
  const std::string search = input.Rest();
  // c_str() of std::string copies is terminated; bytes after an inner NUL
  // of `search` are simply not seen.
  const int32_t score = NameSimilarity(candidate.c_str(), search.c_str());
  FUZZ_CHECK(score >= 0 && score <= 100, "score %d", score);
  const int32_t reverse = NameSimilarity(search.c_str(), candidate.c_str());
  FUZZ_CHECK(reverse >= 0 && reverse <= 100, "reverse score %d", reverse);

  int32_t starts[kMaxNameWords];
  int32_t lengths[kMaxNameWords];
  const int words = SplitWords(candidate.c_str(), starts, lengths);
  // Only the first 99 characters take part in a score.
  const std::string scored = candidate.substr(0, 99);
  int32_t scoredStarts[kMaxNameWords];
  int32_t scoredLengths[kMaxNameWords];
  const int scoredWords = SplitWords(scored.c_str(), scoredStarts, scoredLengths);
  FUZZ_CHECK(words >= 0 && words <= kMaxNameWords, "%d words", words);
  for (int i = 0; i < words; ++i) {
    FUZZ_CHECK(starts[i] >= 0 && static_cast<std::size_t>(starts[i]) < candidate.size(),
               "word %d starts at %d", i, starts[i]);
    FUZZ_CHECK(lengths[i] > 0 && lengths[i] <= kMaxWordLength, "word %d length %d", i, lengths[i]);
  }
  if (scoredWords > 0) {
    const int32_t self = NameSimilarity(candidate.c_str(), candidate.c_str());
    FUZZ_CHECK(self == 100, "a name scores %d against itself", self);
  }
  return 0;
}
