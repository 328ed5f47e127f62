// Taking the search text apart: house numbers before or after the name, and
// two streets joined by "&&".

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "find/FindImpl.h"
#include "find/TextScan.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/fixtures/Guards.h"

namespace {

using namespace fixture;

// One text and what TakeHouseNumber must make of it. When taken is false, number and rest are not
// read: the number must come back as 0 and the text unchanged.
struct NumberCase {
  const char* text;
  bool taken;
  int32_t number;
  const char* rest;  // the text afterwards; unchanged when nothing is taken
};

// Holds one find object for a whole test, so a test that runs several cases has to reset whatever
// state the previous case left behind.
class SearchText : public ::testing::Test {
 protected:
  void SetUp() override {
    find_.reset(FindObject::Create(places_, kNameColumn, nullptr, 0));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use impl()
    // without a null check.
    ASSERT_NE(find_, nullptr);
  }
  FindImpl* impl() { return static_cast<FindImpl*>(find_.get()); }

  void CheckNumbers(const NumberCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const NumberCase& c = cases[i];
      SCOPED_TRACE(std::string("\"") + c.text + "\"");
      // TakeHouseNumber edits the text in place, so it gets a writable copy and the literal in the
      // table stays intact.
      char text[256];
      std::snprintf(text, sizeof text, "%s", c.text);
      // A start value that no case expects, which proves that the call writes the number even when
      // it takes nothing.
      int32_t number = 77;
      EXPECT_EQ(impl()->TakeHouseNumber(text, &number), c.taken);
      EXPECT_EQ(number, c.taken ? c.number : 0);
      EXPECT_STREQ(text, c.taken ? c.rest : c.text);
    }
  }

  // Members are destroyed in reverse order: the find object first, then the table it was created
  // on, and the guard last, when both have returned their blocks. Moving guard_ down would make it
  // count too early.
  BlockCountGuard guard_;
  FixtureTable places_{{{"TOWN HALL", Point{5, 5}}}};
  std::unique_ptr<FindObject> find_;
};

TEST_F(SearchText, HouseNumberBeforeTheName) {
  // A number is taken only if a name is left behind it. One letter may follow the digits, as in
  // 12a, but 12abc counts as a word. Of a range such as 12-14 the first number is kept and the
  // rest dropped.
  const NumberCase cases[] = {
      {"12 Main Street", true, 12, "Main Street"},
      {"12a Main Street", true, 12, "Main Street"},
      {"12-14 Main Street", true, 12, "Main Street"},
      {"12 - 14 Main Street", true, 12, "Main Street"},
      {"  12   Main", true, 12, "Main"},
      {"12\tMain", true, 12, "Main"},
      {"-3 Main", true, -3, "Main"},
      {"+7 Main", true, 7, "Main"},
      // Vertical tab is no blank: it stays in front of the name.
      {"12\vMain", true, 12, "\vMain"},
      // Beyond the signed 32-bit range the number saturates.
      {"2147483647 Main", true, 2147483647, "Main"},
      {"2147483648 Main", true, 2147483647, "Main"},
      {"99999999999999999999 Main", true, 2147483647, "Main"},
      {"-2147483648 Main", true, INT32_MIN, "Main"},
      {"-99999999999 Main", true, INT32_MIN, "Main"},
      {"12", false, 0, nullptr},
      {"12   ", false, 0, nullptr},
      {"12 -", false, 0, nullptr},
      {"12abc", false, 0, nullptr},
      {"12-14", false, 0, nullptr},
      {"Main Street", false, 0, nullptr},
      {"Main Street 12", false, 0, nullptr},
      {"", false, 0, nullptr},
      {" \t ", false, 0, nullptr},
  };
  // Set directly for the order under test; the next test sets the opposite.
  impl()->numberAfterName = false;
  CheckNumbers(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(SearchText, HouseNumberAfterTheName) {
  // Here the text is judged from its end, so 12 Main Street yields nothing: its last word is no
  // number. In Main Street 12 - 14 the whole range goes and 12 is kept. A dash before the last
  // number makes it the end of a range, which is why a negative number cannot stand here.
  const NumberCase cases[] = {
      {"Main Street 12", true, 12, "Main Street"},
      {"Main Street 12-14", true, 12, "Main Street"},
      {"Main Street 12 - 14", true, 12, "Main Street"},
      {"Main Street 12a", true, 12, "Main Street"},
      {"  Main Street   12  ", true, 12, "Main Street"},
      {"Main Street -12", false, 0, nullptr},  // a range whose first number is "Street"
      {"Main 99999999999", true, 2147483647, "Main"},
      {"Main -99999999999", false, 0, nullptr},  // a dash before: a range starting at "Main"
      {"Main", false, 0, nullptr},
      {"Main Street", false, 0, nullptr},
      {"12-14", false, 0, nullptr},
      {"Main -12", false, 0, nullptr},
      {"Main 12 -", false, 0, nullptr},
      {"12 Main Street", false, 0, nullptr},
      {"", false, 0, nullptr},
      {"   ", false, 0, nullptr},
  };
  impl()->numberAfterName = true;
  CheckNumbers(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(SearchText, SplitAtDoubleAmpersand) {
  // The first street ends at the first double ampersand and the second starts after the last one,
  // so A && B && C gives A and C. Either side may be empty and the split still counts. A single
  // ampersand leaves the text whole.
  const struct {
    const char* text;
    bool split;
    const char* first;
    const char* second;
  } cases[] = {
      {"First St && Second St", true, "First St", "Second St"},
      {"A&&B", true, "A", "B"},
      {"A && B && C", true, "A", "C"},
      {"A &&& B", true, "A", "B"},
      {"A &&&& B", true, "A", "B"},
      {"&& B", true, "", "B"},
      {"A &&", true, "A", ""},
      {"A & B", false, "A & B", ""},
      {"A", false, "A", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // The cases share one object, so without this reset a text that does not split would still
    // show the mode and second street of the case before.
    impl()->mode = 0;
    impl()->secondText[0] = '\0';
    find_->SetSearchText(c.text);
    EXPECT_EQ(impl()->SplitIntersection(), c.split);
    EXPECT_STREQ(impl()->searchText, c.first);
    EXPECT_STREQ(impl()->secondText, c.second);
    EXPECT_EQ(impl()->mode, c.split ? 1 : 0);
  }
}

// The text after "&&" may run to 253 characters; the second street buffer
// holds 127 and once overflowed.
TEST_F(SearchText, LongSecondStreetIsCutTo127) {
  // Exactly as long as the second street may be: the first case must keep all of it, the second
  // adds one character that has to go.
  const std::string x127(127, 'X');
  const struct {
    std::string text;
    std::string second;
  } cases[] = {
      {"A && " + x127, x127},
      {"A && " + x127 + "Y", x127},
      {"A && " + std::string(250, 'Z'), std::string(127, 'Z')},
      {"A &&" + std::string(100, ' ') + x127 + "Y", x127},  // blanks before it do not count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    // SetSearchText itself cuts at 255. The longest case has 5 + 250 = 255 characters, so it
    // arrives whole and only the split shortens it.
    find_->SetSearchText(c.text.c_str());
    EXPECT_TRUE(impl()->SplitIntersection());
    EXPECT_STREQ(impl()->searchText, "A");
    EXPECT_EQ(std::string(impl()->secondText), c.second);
  }
}

TEST(TextScanning, BlanksWordsAndTokens) {
  EXPECT_EQ(SkipBlanks(""), nullptr);
  // A text with nothing but blanks gives null, not a pointer to its end, so callers must test the
  // result before reading from it.
  EXPECT_EQ(SkipBlanks(" \t\r\n\f"), nullptr);
  const char vt[] = "\v x";
  EXPECT_EQ(SkipBlanks(vt), vt);
  const char word[] = "  12a  Main";
  // Skips the two leading blanks, the word 12a and the two blanks behind it, which makes 7
  // characters and ends at the M.
  EXPECT_EQ(SkipWordAndBlanks(word), word + 7);
  EXPECT_EQ(SkipWordAndBlanks("12a  "), nullptr);

  // Stepping back from the end visits 14, the dash, 12, St and Main at offsets 11, 10, 8, 5 and 0,
  // then gives null. The dash is a token of its own. Starting on the blank at 7 gives the same
  // token as starting at 8, and starting inside Main gives its beginning.
  const char text[] = "Main St 12-14";
  const char* end = text + sizeof text - 1;
  const struct {
    const char* position;
    const char* token;
  } cases[] = {{end, text + 11},      {text + 11, text + 10}, {text + 10, text + 8},
               {text + 8, text + 5},  {text + 7, text + 5},   {text + 5, text},
               {text + 4, text},      {text + 2, text},       {text, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position - text);
    EXPECT_EQ(PreviousToken(text, c.position), c.token);
  }
  const char blanks[] = "   x";
  // Only blanks lie before this position, so there is no token, although the text goes on behind
  // it.
  EXPECT_EQ(PreviousToken(blanks, blanks + 3), nullptr);
  const char dash[] = "-";
  EXPECT_EQ(PreviousToken(dash, dash + 1), dash);
}

}  // namespace
