#include "geofind/session/typed/NameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geofind/session/typed/CanonicalName.h"
#include "memhost/MemTable.h"

namespace {

class NameIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.AddColumn("geometry", ALLTYPE_GEOMETRY);
    const uint32_t name = table_.AddColumn("NAME", ALLTYPE_STRING, true);
    for (const char* text : {"Landstrasse", "Brückle", "Land-Strasse", "Brüel", "Landstrasse",
                             "Vaduz", "Rain", "Rein", "Churer Strasse", "Stud Horse Rd",
                             "Studhorse Rd", ""}) {
      table_.SetText(table_.AppendRow(), name, text);
    }
    index_ = std::make_unique<geocoder::NameIndex>(table_, name);
  }
  std::vector<std::string> Equal(const char* typed) {
    return index_->Equal(geocoder::CanonicalName(typed));
  }
  std::vector<std::string> Close(const char* typed) {
    std::vector<std::string> names;
    for (const auto& m : index_->Close(geocoder::CanonicalName(typed), 85, 3, typed)) {
      names.push_back(m.name);
    }
    return names;
  }
  MemTable table_;
  std::unique_ptr<geocoder::NameIndex> index_;
};

TEST_F(NameIndexTest, DistinctNamesInTheTablesSpelling) {
  EXPECT_EQ(index_->DistinctNames(), 10u);  // the repeated and the empty name not again
  EXPECT_EQ(Equal("LANDSTR."), (std::vector<std::string>{"Land-Strasse", "Landstrasse"}));
  EXPECT_EQ(Equal("brueckle"), std::vector<std::string>{"Brückle"});
  EXPECT_TRUE(Equal("Bruckle").empty());
  // Equal word by word before equal only without blanks.
  EXPECT_EQ(Equal("Studhorse Road"), (std::vector<std::string>{"Studhorse Rd", "Stud Horse Rd"}));
}

TEST_F(NameIndexTest, CloseMatchesRankedBySimilarity) {
  // BRUCKLE against BRUECKLE: 7 of 15 letters in common, 93.
  EXPECT_EQ(Close("Bruckle").front(), "Brückle");
  // A misspelt street word written apart still matches the joined name.
  EXPECT_EQ(Close("Churer Stasse"), std::vector<std::string>{"Churer Strasse"});
  // VADZU scores 80 against VADUZ, but is the only name one swap away.
  EXPECT_EQ(Close("Vadzu"), std::vector<std::string>{"Vaduz"});
  // RAIN and REIN are both one edit from ROIN (each scores 75): no unique
  // close match; RAUN is one edit from RAIN only.
  EXPECT_TRUE(Close("Roin").empty());
  EXPECT_EQ(Close("Raun"), std::vector<std::string>{"Rain"});
  // A deleted umlaut is one edit with the umlauts as bare vowels: BREL, BRUEL.
  EXPECT_EQ(Close("Brel"), std::vector<std::string>{"Brüel"});
  // An umlaut swapped with its neighbour as typed: BUREL shares no trigram
  // with BRUEL, and is three edits from it in canonical form.
  EXPECT_EQ(Close("Bürel"), std::vector<std::string>{"Brüel"});
  EXPECT_EQ(Close("Brcükle"), std::vector<std::string>{"Brückle"});
  EXPECT_TRUE(Close("Zzzz").empty());
  EXPECT_TRUE(Close("").empty());
}

// A letter deleted from a short name (ZEL for Ziel): the trigram
// candidates that share most with it are other names (ZELAB, ZELAC, ...
// share $ZE and ZEL, Ziel only EL$), so Ziel is never compared; each letter
// put back at each place finds it.
TEST(NameIndexShortNames, ADeletedLetterIsPutBack) {
  MemTable table;
  table.AddColumn("geometry", ALLTYPE_GEOMETRY);
  const uint32_t name = table.AddColumn("NAME", ALLTYPE_STRING, true);
  table.SetText(table.AppendRow(), name, "Ziel");
  for (char c = 'a'; c <= 'p'; ++c) {
    const std::string text = std::string("Zelx") + c + "q";
    table.SetText(table.AppendRow(), name, text.c_str());
  }
  const geocoder::NameIndex index(table, name);
  const auto close = index.Close(geocoder::CanonicalName("Zel"), 85, 3, "Zel");
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close.front().name, "Ziel");
}

}  // namespace

// A city of many names made of the same syllables: most of a misspelt
// name's trigrams are shared by thousands of names and carry no postings,
// and those left rank other names first. The names a letter away come from
// the deletion neighbours, on a small table and on the large one alike.
class NameIndexLargeTable : public ::testing::Test {
 protected:
  static std::string Word(uint32_t index) {
    static const char kConsonants[] = "BDFGKLMNPRSTVZ";
    static const char kVowels[] = "AEIOU";
    std::string word;
    for (int i = 0; i < 3; ++i) {
      const uint32_t s = index % 70;
      index /= 70;
      word += i == 0 ? kConsonants[s / 5] : static_cast<char>(kConsonants[s / 5] - 'A' + 'a');
      word += static_cast<char>(kVowels[s % 5] - 'A' + 'a');
    }
    return word;
  }
  static std::unique_ptr<geocoder::NameIndex> IndexOf(MemTable* table, uint32_t count) {
    table->AddColumn("geometry", ALLTYPE_GEOMETRY);
    const uint32_t name = table->AddColumn("NAME", ALLTYPE_STRING, true);
    static const char* const kSuffixes[] = {"St", "Ave", "Rd"};
    for (uint32_t i = 0; i < count; ++i) {
      // Spread over the words, so that a small table holds some of the
      // large one's names.
      const uint32_t word = static_cast<uint32_t>((uint64_t{i} * 104729) % (70 * 70 * 70));
      const std::string text = Word(word) + " " + kSuffixes[i % 3];
      table->SetText(table->AppendRow(), name, text.c_str());
    }
    return std::make_unique<geocoder::NameIndex>(*table, name);
  }
};

TEST_F(NameIndexLargeTable, MisspeltNamesFoundWhateverTheTablesSize) {
  MemTable smallTable, largeTable;
  const auto small = IndexOf(&smallTable, 300);
  const auto large = IndexOf(&largeTable, 60000);
  struct Case {
    const char* form;
    std::string (*misspell)(const std::string& word);
  };
  const Case cases[] = {
      {"last letter doubled", [](const std::string& w) { return w + w.back(); }},
      {"second and third swapped",
       [](const std::string& w) { return w.substr(0, 1) + w[2] + w[1] + w.substr(3); }},
      {"a consonant doubled",
       [](const std::string& w) { return w.substr(0, 3) + w[2] + w.substr(3); }},
      {"a letter doubled and the next swapped: two edits",
       [](const std::string& w) { return w.substr(0, 3) + w[2] + w[4] + w[3] + w.substr(5); }},
  };
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < 300; i += 37) {
      const char* name = smallTable.GetText(i, 1);
      const std::string text(name);
      const std::string word = text.substr(0, text.find(' '));
      const std::string typed = c.misspell(word) + text.substr(word.size());
      const std::string canonical = geocoder::CanonicalName(typed);
      for (const geocoder::NameIndex* index : {small.get(), large.get()}) {
        const auto close = index->Close(canonical, 85, 7, typed);
        ASSERT_FALSE(close.empty()) << c.form << ": " << typed;
        EXPECT_EQ(close.front().name, text) << c.form << ": " << typed;
        const std::vector<std::string> resembling = index->Resembling(typed, 3);
        ASSERT_FALSE(resembling.empty()) << c.form << ": " << typed;
        EXPECT_EQ(resembling.front(), text) << c.form << ": " << typed;
      }
    }
  }
}
