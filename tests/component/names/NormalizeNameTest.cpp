// Rewriting names through the dictionary, seen through the Find object's
// NormalizeName.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/fixtures/FixtureTable.h"
#include "tests/component/names/DictionaryFiles.h"

namespace {

using fixture::FixtureTable;
using fixture::Point;

class NormalizeName : public names_test::DictionaryTest {
 protected:
  void SetUp() override {
    names_test::DictionaryTest::SetUp();
    find_ = FindObject::Create(places_, fixture::kNameColumn, nullptr, 0);
    ASSERT_NE(find_, nullptr);
  }
  void TearDown() override {
    delete find_;
    names_test::DictionaryTest::TearDown();
  }

  void Load(const std::string& content) { names_test::LoadDictionaryText(dir_, content); }

  // NormalizeName on a copy of `text` in a buffer of 80 bytes.
  bool Normalize(const std::string& text, std::string* result) {
    char buffer[80] = {};
    std::strncpy(buffer, text.c_str(), sizeof(buffer) - 1);
    bool changed = find_->NormalizeName(buffer);
    *result = buffer;
    return changed;
  }

  FixtureTable places_{{{"ELM", Point{0, 0}}}};
  FindObject* find_ = nullptr;
};

struct RewriteCase {
  const char* what;
  std::string text;
  std::string result;
  bool changed;
};

void CheckRewrites(FindObject* find, const RewriteCase* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const RewriteCase& c = cases[i];
    SCOPED_TRACE(c.what);
    char buffer[80] = {};
    std::strncpy(buffer, c.text.c_str(), sizeof(buffer) - 1);
    EXPECT_EQ(find->NormalizeName(buffer), c.changed);
    EXPECT_EQ(std::string(buffer), c.result);
  }
}

TEST_F(NormalizeName, RewritesThroughTheDictionary) {
  Load("!WORD\n"
       "STREET ST\n"
       "AVENUE AVE\n"
       "NORTH\n"
       "SUITE APT\n"
       "E EAST\n"
       "!PART\n"
       "STRASSE STR\n"
       "XX\n"
       "!CUTWORD\n"
       "APT\n"
       "!CUTPART\n"
       "#\n");
  const RewriteCase cases[] = {
      {"capital then small letters: capitalised", "Main Street", "Main St", true},
      {"capitals: capitals", "MAIN STREET", "MAIN ST", true},
      {"small letters: small letters", "main street", "main st", true},
      {"a one-letter word gets capitals", "E Main", "EAST Main", true},
      {"a small one-letter word gets capitals too", "e Main", "EAST Main", true},
      {"part key, small letters", "Hauptstrasse", "Hauptstr", true},
      {"part key, capitals", "HAUPTSTRASSE", "HAUPTSTR", true},
      {"part key, first two matched letters decide", "HauptStrasse", "HauptStr", true},
      {"part key, capital then capital", "HauptSTRASSE", "HauptSTR", true},
      {"a key twice is replaced twice", "Main Street Street", "Main St St", true},
      {"word key inside a longer word does not match", "Northway", "Northway", false},
      {"word keys match whole words only", "Streetcar Avenue", "Streetcar Ave", true},
      {"word cut-off removes the rest", "Main Street Apt 4", "Main St", true},
      {"word cut-off on the first word empties the text", "Apt 4 Main", "", true},
      {"part cut-off", "Main St #12", "Main St", true},
      {"part cut-off keeps the part before it", "Part#Two", "Part", true},
      {"deleted words leave single blanks", "North Main Street North", "Main St", true},
      {"deleted fragment splits its word", "AxxB", "A B", true},
      {"a replacement inserting a cut-off word does not cut", "Main Suite 4", "Main Apt 4", true},
      {"nothing found: only tidied", "  Elm   Road  ", "Elm Road", false},
      {"empty text", "", "", false},
  };
  CheckRewrites(find_, cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(NormalizeName, WithoutDictionaryNothingChanges) {
  std::string result;
  EXPECT_FALSE(Normalize("  Main  Street ", &result));
  EXPECT_EQ(result, "  Main  Street ");
  EXPECT_FALSE(find_->NormalizeName(nullptr));
}

TEST_F(NormalizeName, EmptyDictionaryOnlyTidies) {
  Load(" nothing but a comment\n");
  std::string result;
  EXPECT_FALSE(Normalize("  Main   Street ", &result));
  EXPECT_EQ(result, "Main Street");
}

TEST_F(NormalizeName, TextsAtThe79CharacterLimit) {
  Load("!WORD\nST STREET\nOLD\n");
  const std::string a70(70, 'A');
  const RewriteCase cases[] = {
      // Padded to 75; the replacement adds 4: 79 fits.
      {"growing to exactly 79", a70 + " St", a70 + " Street", true},
      // Padded to 76; 80 would not fit: not made, but the key was found.
      {"growing to 80 is not made", a70 + "A St", a70 + "A St", true},
      // Padded to 76 as well; OLD, deleted afterwards, makes room too late.
      {"a key not made ends; later keys still apply", "Old " + std::string(67, 'A') + " St",
       std::string(67, 'A') + " St", true},
      // 77 characters pad to 79 and are rewritten...
      {"77 characters are rewritten", std::string(73, 'A') + " Old", std::string(73, 'A'), true},
      // ...78 pad to 80 and are only tidied.
      {"78 characters are only tidied", std::string(74, 'A') + " Old",
       std::string(74, 'A') + " Old", false},
      {"78 characters with a double blank", std::string(73, 'A') + "  Old",
       std::string(73, 'A') + " Old", false},
      // A leading blank is not added again: 78 characters pad to 79.
      {"leading blank counts once", " " + std::string(73, 'A') + " Old", std::string(73, 'A'),
       true},
  };
  CheckRewrites(find_, cases, sizeof(cases) / sizeof(cases[0]));

  // A text far over the limit, in a larger buffer, is tidied in place.
  char longText[200];
  std::string spaced = "  " + std::string(150, 'B') + "   Old  ";
  std::strcpy(longText, spaced.c_str());
  EXPECT_FALSE(find_->NormalizeName(longText));
  EXPECT_EQ(std::string(longText), std::string(150, 'B') + " Old");
}

TEST_F(NormalizeName, NeverWritesPast80Bytes) {
  // Every replacement doubles a letter: the text grows as far as it may.
  Load("!PART\nA AAAA\n");
  struct {
    char text[80];
    char guard[32];
  } buffer;
  std::memset(&buffer, '#', sizeof(buffer));
  std::strcpy(buffer.text, "Banana Avenue");
  EXPECT_TRUE(find_->NormalizeName(buffer.text));
  EXPECT_LE(std::strlen(buffer.text), 79u);
  for (char c : buffer.guard) ASSERT_EQ(c, '#');
}

TEST_F(NormalizeName, SelfRecreatingKeysEnd) {
  Load("!WORD\nST ST\nAVENUE AVE\n!PART\nO OO\n");
  const std::string c75(75, 'o');
  const RewriteCase cases[] = {
      // The replacement gives back its key at once: the first state seen
      // again ends the key.
      {"same letters again", "Main St", "Main St", true},
      // The first pass turns sT into ST; the next gives ST again.
      {"same letters after case adaptation", "Main sT", "Main ST", true},
      {"later keys still apply", "Main St Avenue", "Main St Ave", true},
      // O grows by one letter per pass until 79 characters are reached:
      // " C" + 75 o's + "t " once padded.
      {"growing key stops at the limit", "Cot", "C" + c75 + "t", true},
  };
  CheckRewrites(find_, cases, sizeof(cases) / sizeof(cases[0]));
}

}  // namespace
