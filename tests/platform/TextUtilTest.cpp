/*
 * Pins down the helpers for C strings: bounded copying, prefix and normalized comparison, trimming
 * and ASCII case changes. The inputs sit on the edges: buffers exactly full, texts that end within
 * the compared count, strings of blanks alone, and bytes of 128 and above, which the case
 * functions must leave alone. Trimming changes the text in place, so those tests use writable
 * arrays instead of literals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/TextUtil.h"

namespace {

TEST(BoundedCopy, ExactlyFullAndOneOver) {
  // Larger than the sizes passed below, so the X bytes beyond the limit reveal a write past it.
  char buffer[8];
  std::memset(buffer, 'X', sizeof buffer);
  strcpyn(buffer, "Hello", 6);  // 5 bytes + NUL: exactly full
  EXPECT_STREQ(buffer, "Hello");
  EXPECT_EQ(buffer[6], 'X');

  std::memset(buffer, 'X', sizeof buffer);
  EXPECT_EQ(strcpyn(buffer, "Hello!", 6), buffer);  // one over: cut
  EXPECT_STREQ(buffer, "Hello");
  EXPECT_EQ(buffer[6], 'X');

  std::memset(buffer, 'X', sizeof buffer);
  strcpyn(buffer, "Hello", 0);  // no room at all: nothing written
  EXPECT_EQ(buffer[0], 'X');
  // A size of 1 has room for the terminator alone.
  strcpyn(buffer, "Hello", 1);
  EXPECT_STREQ(buffer, "");
  strcpyn(buffer, nullptr, 4);
  EXPECT_STREQ(buffer, "");
}

TEST(CaseInsensitivePrefix, ComparesAtMostCountBytes) {
  // The end of a text takes part in the comparison: "Main" and "MAIN ST" agree for 4 bytes, but
  // the fifth sets the terminator against a space. '[' (91) and '{' (123) lie 32 apart, like the
  // two cases of a letter, yet must stay different.
  const struct {
    const char* a;
    const char* b;
    std::size_t count;
    bool equal;
  } cases[] = {
      {"Main", "MAIN ST", 4, true},
      {"Main", "MAIN ST", 5, false},  // one ends, the other goes on
      {"Mai", "Main", 4, false},
      {"ab", "AB", 10, true},  // both end at the same place
      {"abc", "abd", 2, true},
      {"abc", "abd", 3, false},
      {"\xC3\xA9", "\xC3\x89", 2, false},  // é and É: not ASCII, not folded
      {"[", "{", 1, false},
      {"", "", 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(strniequ(c.a, c.b, c.count), c.equal);
  }
}

TEST(NormalizedNameCompare, IgnoresCaseAndBlankRuns) {
  // Blanks at the ends do not count and an inner run, tabs included, counts as one space. A single
  // inner space still matters, so "a b" and "ab" differ.
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"  main   street ", "MAIN STREET", 0},
      {"main\tstreet", "Main Street", 0},
      {"North", "north   ", 0},
      {"   ", "", 0},
      {"main st", "main street", -1},  // "MAIN ST" ends before "R"
      {"a b", "ab", -1},               // ' ' (32) before 'B' (66)
      {"ab", "a b", 1},
      {"b", "A", 1},
      {"[", "a", 1},  // upper-case forms: '[' (91) after 'A' (65)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.a + "' / '" + c.b + "'");
    int result = strcmp_normalized(c.a, c.b);
    // Reduces the result to its sign, as its size is not part of the contract: 17 gives 1 - 0 = 1,
    // -17 gives 0 - 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
  }
}

TEST(Trim, RemovesWhiteSpaceAtEachEnd) {
  char left[] = "  \t ab c \n";
  // The same pointer comes back because the remaining text moves to the start of the buffer, so
  // the caller's address stays valid for it.
  EXPECT_EQ(ltrim(left), left);
  EXPECT_STREQ(left, "ab c \n");
  char right[] = "  \t ab c \r\n";
  EXPECT_EQ(rtrim(right), right);
  EXPECT_STREQ(right, "  \t ab c");
  char blank[] = " \t\n ";
  EXPECT_STREQ(ltrim(blank), "");
  char blank2[] = " \t\n ";
  EXPECT_STREQ(rtrim(blank2), "");
  char utf8[] = "\xC2\xA0x";  // a no-break space is no C-locale white space
  EXPECT_STREQ(ltrim(utf8), "\xC2\xA0x");
}

TEST(AsciiCaseFolding, LeavesBytesAbove127Alone) {
  // The literal is split because 'e' is a hexadecimal digit and would otherwise be read as part of
  // the \x9F escape.
  char upper[] = "stra\xC3\x9F" "e caf\xC3\xA9 12";
  EXPECT_STREQ(vnStrUpr(upper), "STRA\xC3\x9F" "E CAF\xC3\xA9 12");
  char lower[] = "ABC\xC3\x89Z";
  EXPECT_STREQ(vnStrLwr(lower), "abc\xC3\x89z");

  // Covers both int forms of a high byte: 0xE9 is 233 when read as unsigned, and 233 - 256 = -23
  // from a signed char.
  for (int c = 128; c < 256; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(vnToUpper(c), c);
    EXPECT_FALSE(vnIsAlpha(c));
    EXPECT_FALSE(vnIsUpper(c));
    EXPECT_FALSE(vnIsLower(c));
    EXPECT_FALSE(vnIsAlphaNum(c));
    // The same byte as a negative plain char value.
    EXPECT_EQ(vnToUpper(c - 256), c - 256);
    EXPECT_FALSE(vnIsAlpha(c - 256));
  }
  EXPECT_EQ(vnToUpper('q'), 'Q');
  // '@' (64) lies just before 'A' and '{' (123) just after 'z'; neither neighbour of the letters
  // may change.
  EXPECT_EQ(vnToUpper('@'), '@');
  EXPECT_EQ(vnToUpper('{'), '{');
  EXPECT_TRUE(vnIsAlphaNum('7'));
  EXPECT_FALSE(vnIsAlpha('7'));
  EXPECT_TRUE(vnIsUpper('Z'));
  EXPECT_FALSE(vnIsUpper('z'));
}

}  // namespace
