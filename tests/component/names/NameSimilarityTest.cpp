// Word-by-word similarity scores, worked out by hand: score =
// matched * 200 / total, where total is the sum of all (capped) word
// lengths of both names and matched the sum of the greedily paired common
// subsequence lengths; minus 10 per pair out of order, never below 0.

#include <gtest/gtest.h>

#include <string>

#include "names/NameSimilarity.h"
#include "tests/fixtures/Guards.h"

namespace {

// Scoring takes no memory: every test checks the block count is unchanged.
class Similarity : public ::testing::Test {
 protected:
  fixture::BlockCountGuard blocks_;
};
using NameSimilarityScore = Similarity;
using SplitWordsOf = Similarity;
using CommonSubsequence = Similarity;

struct SimilarityCase {
  const char* what;
  std::string candidate;
  std::string search;
  int32_t score;
};

TEST_F(NameSimilarityScore, ScoresOfTypicalNames) {
  const SimilarityCase cases[] = {
      // MAIN-MAIN 4 + STREET-ST 2 = 6 of 16.
      {"suffix abbreviated", "MAIN STREET", "MAIN ST", 75},
      // 8 of 16, one pair out of order.
      {"two words swapped", "PARK LANE", "LANE PARK", 90},
      {"identical", "ELM", "ELM", 100},
      // AVE-ELM share E: 1 of 3 + 3 + 3; OAK shares nothing but counts.
      {"unshared word still counts", "OAK AVE", "ELM", 22},
      {"case ignored", "main st", "MAIN ST", 100},
      {"case ignored, abbreviated", "Main Street", "main st", 75},
      // A full stop separates: ST + JOHNS against ST + JOHNS is 7 of 14.
      // As one word ST.JOHNS (8) it would be 5 of 15 = 66.
      {"full stop separates words", "ST.JOHNS", "ST JOHNS", 100},
      {"comma and semicolon separate", "ST,JOHNS;RD", "ST JOHNS RD", 100},
      // A..C against C..A: pairs (0,2) (1,1) (2,0), two out of order.
      {"three words reversed", "A B C", "C B A", 80},
      // 2 of 42 = 9, one pair out of order: 9 - 10 stops at 0.
      {"penalty stops at zero", "A B",
       "BZZZZZZZZZZZZZZZZZZZ AZZZZZZZZZZZZZZZZZZZ", 0},
  };
  for (const SimilarityCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NameSimilarity(c.candidate.c_str(), c.search.c_str()), c.score);
  }
}

TEST_F(NameSimilarityScore, NamesWithoutWordsScoreZero) {
  const char* empty[] = {"", " ", " .,; ;,. ", ";;;"};
  for (const char* name : empty) {
    SCOPED_TRACE(std::string("'") + name + "'");
    EXPECT_EQ(NameSimilarity(name, "MAIN ST"), 0);
    EXPECT_EQ(NameSimilarity("MAIN ST", name), 0);
    EXPECT_EQ(NameSimilarity(name, name), 0);
  }
  EXPECT_EQ(NameSimilarity(nullptr, "MAIN"), 0);
  EXPECT_EQ(NameSimilarity("MAIN", nullptr), 0);
}

TEST_F(NameSimilarityScore, WordsPastTheEighthAreIgnored) {
  // Eight one-letter words pair up exactly: 8 of 16. Were the ninth word
  // counted, total would be 17 and the score 94.
  EXPECT_EQ(NameSimilarity("A B C D E F G H I", "A B C D E F G H"), 100);
  EXPECT_EQ(NameSimilarity("A B C D E F G H", "A B C D E F G H X"), 100);
  EXPECT_EQ(NameSimilarity("A B C D E F G H X Y Z", "A B C D E F G H I J"), 100);
}

TEST_F(NameSimilarityScore, LongWordsCountAsFortyLetters) {
  const std::string fiftyA(50, 'A');
  // Capped: 40 of 40 + 40. Uncapped it would be 40 of 90 = 88.
  EXPECT_EQ(NameSimilarity(fiftyA.c_str(), std::string(40, 'A').c_str()), 100);
  // Only the first 40 letters take part: the Bs after them match nothing,
  // 0 of 40 + 10. Uncapped it would be 10 of 60 = 33.
  const std::string fortyAtenB = std::string(40, 'A') + std::string(10, 'B');
  EXPECT_EQ(NameSimilarity(fortyAtenB.c_str(), std::string(10, 'B').c_str()), 0);
}

TEST_F(NameSimilarityScore, OnlyTheFirst99CharactersTakePart) {
  // 95 Qs, a blank, then ZEBRA from position 96: the copy keeps positions
  // 0..98, so the second word is ZEB. Q-word 40 (capped) + ZEB 3 + ZEBRA 5 =
  // 48, matched 3: 12. With the whole of ZEBRA it would be 5 of 50 = 20.
  const std::string candidate = std::string(95, 'Q') + " ZEBRA";
  EXPECT_EQ(NameSimilarity(candidate.c_str(), "ZEBRA"), 12);
  EXPECT_EQ(NameSimilarity("ZEBRA", candidate.c_str()), 12);
}

TEST_F(SplitWordsOf, RecordsStartsAndCappedLengths) {
  int32_t starts[kMaxNameWords] = {};
  int32_t lengths[kMaxNameWords] = {};
  ASSERT_EQ(SplitWords(" ,MAIN.ST;;X ", starts, lengths), 3);
  EXPECT_EQ(starts[0], 2);
  EXPECT_EQ(lengths[0], 4);
  EXPECT_EQ(starts[1], 7);
  EXPECT_EQ(lengths[1], 2);
  EXPECT_EQ(starts[2], 11);
  EXPECT_EQ(lengths[2], 1);

  const std::string word(45, 'Q');
  ASSERT_EQ(SplitWords((word + " R").c_str(), starts, lengths), 2);
  EXPECT_EQ(lengths[0], 40);
  EXPECT_EQ(starts[1], 46);

  EXPECT_EQ(SplitWords("1 2 3 4 5 6 7 8 9 10", starts, lengths), 8);
  EXPECT_EQ(starts[7], 14);
  EXPECT_EQ(SplitWords(" .,;", starts, lengths), 0);
}

TEST_F(CommonSubsequence, ClassicValuesAndBounds) {
  EXPECT_EQ(CommonSubsequenceLength("ABCBDAB", 7, "BDCABA", 6), 4);
  EXPECT_EQ(CommonSubsequenceLength("STREET", 6, "ST", 2), 2);
  EXPECT_EQ(CommonSubsequenceLength("MAIN", 4, "MAIN", 2), 2);  // only "MA" of the second
  EXPECT_EQ(CommonSubsequenceLength("ABC", 3, "abc", 3), 0);    // bytes compared exactly
  EXPECT_EQ(CommonSubsequenceLength("ABC", -1, "ABC", 3), 0);
  EXPECT_EQ(CommonSubsequenceLength("AB", 10, "AB", 10), 2);    // ends at the NUL
  const std::string fifty(50, 'A');
  EXPECT_EQ(CommonSubsequenceLength(fifty.c_str(), 50, fifty.c_str(), 50), 40);
}

}  // namespace
