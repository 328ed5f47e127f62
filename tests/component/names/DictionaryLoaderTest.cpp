// The dictionary loader: file lines into the regions of one block.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "host/Memory.h"
#include "tests/component/names/DictionaryFiles.h"

namespace {

using names_test::CutOffBytes;
using names_test::DictionaryTest;
using names_test::LoadDictionaryText;
using names_test::LoadedBlock;
using names_test::ReplacementBytes;

// Builds a byte string from a literal that holds NULs.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the literal's closing NUL, so N - 1 drops that one and keeps those inside: "B\0" has
  // N = 3 and gives 2 bytes. Building from a plain pointer would stop at the first NUL.
  return std::string(literal, N - 1);
}

// Three 32-bit values in the machine's own byte order, as they lie in memory. They take 12 bytes,
// which is why cutOffStart is 12 in every expected header.
std::string Header(int32_t cutOffStart, int32_t replacementStart, int32_t totalSize) {
  int32_t values[3] = {cutOffStart, replacementStart, totalSize};
  return std::string(reinterpret_cast<const char*>(values), sizeof(values));
}

using DictionaryLoader = DictionaryTest;

// The file names its sections in nearly the reverse of the stored order: the word pair comes first
// in the file and last in the block. The sizes add up as 12 + 2 + 6 = 20 and 20 + 12 + 6 + 12 =
// 50.
TEST_F(DictionaryLoader, BuildsTheBlockByteForByte) {
  LoadDictionaryText(dir_,
                     "main mn\n"
                     "!PART\n"
                     "Strasse str\n"
                     "Weg\n"
                     "!CUTWORD\n"
                     "apt flat\n"
                     "!CUTPART\n"
                     "#\n");
  // Part cut-offs "#" (2), word cut-offs " APT " (6): replacements at 20.
  // Part pairs STRASSE/STR (12) and WEG/deletion (6), word pair MAIN/MN (12).
  const std::string expected = Header(12, 20, 50) +
                               Bytes("#\0 APT \0") +
                               Bytes("STRASSE\0STR\0WEG\0\x01\0") +
                               Bytes(" MAIN \0 MN \0");
  EXPECT_EQ(LoadedBlock(), expected);
}

// The expected regions are std::string because their bytes hold NULs. Word entries carry a blank
// on each side and part entries none; a replacement of the single byte 1 means deletion.
struct LineCase {
  const char* what;
  std::string file;
  std::string cutOffs;
  std::string replacements;
};

// The header cases follow from looking the word up inside the keyword list. CUT first occurs at
// the start of CUTWORD, so x becomes a word cut-off. ART occurs only inside PART, where no keyword
// starts, so lines are dropped until the next known header. NOSUCH occurs nowhere, and the section
// stays as it was.
TEST_F(DictionaryLoader, SectionsEscapesQuotesAndIgnoredLines) {
  const LineCase cases[] = {
      {"lines before any header replace words; one token deletes", "north\n", "",
       Bytes(" NORTH \0\x01\0")},
      {"a cut-off stores its first token only", "!CUTPART\nab cd ef\n", Bytes("AB\0"), ""},
      {"a header word may be the start of a keyword", "!CUT\nx\n", Bytes(" X \0"), ""},
      {"a keyword found elsewhere in the list ignores lines", "!ART\nx y\n!WORD\nz\n", "",
       Bytes(" Z \0\x01\0")},
      {"an unknown header word keeps the section", "!PART\nab\n!NOSUCH\ncd\n", "",
       Bytes("AB\0\x01\0CD\0\x01\0")},
      {"a mark in the middle still makes a header", "x !PART\ny z\n", "", Bytes("Y\0Z\0")},
      {"marks and blanks before the header word", "!! CUTWORD extra\nq\n", Bytes(" Q \0"), ""},
      {"a header without a word keeps the section", "!\nx\n", "", Bytes(" X \0\x01\0")},
      {"an escaped first mark is no header", "a\\!part b\n", "", Bytes(" A!PART \0 B \0")},
      {"quoted tokens hold blanks", "\"north east\"\"ne\"\n", "", Bytes(" NORTH EAST \0 NE \0")},
      {"the blank between quoted tokens is no token", "\"north east\" \"ne\"\n", "",
       Bytes(" NORTH EAST \0 NE \0")},
      {"an escaped first quote splits at blanks", "\\\"x y\"\n", "", Bytes(" \"X \0 Y\" \0")},
      {"a doubled backslash leaves one", "a\\\\b c\n", "", Bytes(" A\\B \0 C \0")},
      {"an escaped quote still separates on a quoted line", "\"a\\\"b\"\n", "",
       Bytes(" A \0 B \0")},
      {"runs of blanks are one", "!PART\na    b\n", "", Bytes("A\0B\0")},
      {"a tab separates like a blank", "a\tb\n", "", Bytes(" A \0 B \0")},
      {"a line of quotes only is ignored", "\"\"\n\"   \"\nk\n", "", Bytes(" K \0\x01\0")},
      {"indented, tab-indented and empty lines are ignored", " x y\n\tx y\n\n\r\nk v\n", "",
       Bytes(" K \0 V \0")},
      {"CR LF and a lone CR end lines", "a b\r\nc d\re f", "",
       Bytes(" A \0 B \0 C \0 D \0 E \0 F \0")},
      {"mixed case is stored in capitals", "!CutWord\nSuItE\n", Bytes(" SUITE \0"), ""},
      {"part entries come before word entries in each stretch",
       "w1\n!CUTWORD\nc1\n!PART\np1\n!CUTPART\nc2\n!WORD\nw2 x\n", Bytes("C2\0 C1 \0"),
       Bytes("P1\0\x01\0 W1 \0\x01\0 W2 \0 X \0")},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Nothing is unloaded between cases, so each load has to replace the block of the case before.
    LoadDictionaryText(dir_, c.file);
    ASSERT_NE(dictionaryBlock, nullptr);
    EXPECT_EQ(dictionaryBlock->cutOffStart, 12);
    EXPECT_EQ(CutOffBytes(), c.cutOffs);
    EXPECT_EQ(ReplacementBytes(), c.replacements);
  }
}

TEST_F(DictionaryLoader, LongLinesKeepTheirFirst79Characters) {
  const std::string longKey(100, 'A');
  LoadDictionaryText(dir_, "!CUTPART\n" + longKey + "\nB\n");
  ASSERT_NE(dictionaryBlock, nullptr);
  // The 21 characters past the limit are dropped, not read as a line of their own: the next entry
  // is B.
  EXPECT_EQ(CutOffBytes(), std::string(79, 'A') + Bytes("\0B\0"));
}

TEST_F(DictionaryLoader, EmptyFilesGiveTheBareHeader) {
  const char* files[] = {"", " only a comment\n\tand an indented line\n\n"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    LoadDictionaryText(dir_, file);
    // With no entries all three offsets meet at 12. A block still exists, unlike after a missing
    // file, where the pointer stays null.
    EXPECT_EQ(LoadedBlock(), Header(12, 12, 12));
  }
}

TEST_F(DictionaryLoader, MissingFileLeavesWhatWasLoaded) {
  EXPECT_TRUE(FindObject::Init(dir_.PathOf("no-such-file").c_str()));
  EXPECT_EQ(dictionaryBlock, nullptr);
  EXPECT_TRUE(FindObject::Init(""));
  EXPECT_TRUE(FindObject::Init(nullptr));
  EXPECT_EQ(dictionaryBlock, nullptr);

  LoadDictionaryText(dir_, "a b\n");
  const std::string before = LoadedBlock();
  // LoadedBlock gives an empty string when nothing is loaded, so without this check the comparison
  // below could match two empty results.
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(FindObject::Init(dir_.PathOf("no-such-file").c_str()));
  EXPECT_EQ(LoadedBlock(), before);
}

TEST_F(DictionaryLoader, SecondInitReplacesAndReleasesTheFirst) {
  LoadDictionaryText(dir_, "a b\n");
  const long liveWithOne = falloc_stats::LiveBlocks();
  LoadDictionaryText(dir_, "!CUTWORD\nc\n");
  // " C " and its NUL take 4 bytes, so the cut-offs end at 16. With no replacements, that is also
  // the total size.
  EXPECT_EQ(LoadedBlock(), Header(12, 16, 16) + Bytes(" C \0"));
  // An equal count shows that the first block was released when the second took its place.
  EXPECT_EQ(falloc_stats::LiveBlocks(), liveWithOne);
}

TEST_F(DictionaryLoader, DeInitTwiceIsHarmless) {
  // The fixture has already unloaded any dictionary, so this call meets a null pointer.
  FindObject::DeInit();
  LoadDictionaryText(dir_, "a b\n");
  FindObject::DeInit();
  EXPECT_EQ(dictionaryBlock, nullptr);
  FindObject::DeInit();
  EXPECT_EQ(dictionaryBlock, nullptr);
}

TEST_F(DictionaryLoader, FailedAllocationKeepsThePreviousDictionary) {
  LoadDictionaryText(dir_, "old one\n");
  const std::string previous = LoadedBlock();
  const std::string path = dir_.Write("new.txt", "!CUTPART\nnew\n");
  const std::string replacement = Header(12, 16, 16) + Bytes("NEW\0");
  bool loaded = false;
  // Each round moves the failure one allocation further, until Init gets through and the new block
  // appears. The limit of 20 keeps the loop finite if that never happens.
  for (long n = 1; n <= 20 && !loaded; ++n) {
    SCOPED_TRACE(n);
    const long live = falloc_stats::LiveBlocks();
    falloc_stats::FailAfter(n);
    EXPECT_TRUE(FindObject::Init(path.c_str()));
    // Ends the plan, so that a failure Init did not reach cannot strike later.
    falloc_stats::FailAfter(0);
    loaded = LoadedBlock() == replacement;
    // A failed round must leave the old bytes and the old block count, which also gives the next
    // round the same start.
    if (!loaded) {
      EXPECT_EQ(LoadedBlock(), previous);
      EXPECT_EQ(falloc_stats::LiveBlocks(), live);
    }
  }
  // Without this, twenty failed rounds would pass the test.
  EXPECT_TRUE(loaded);
}

#ifndef _WIN32  // named pipes in the file system are POSIX
TEST_F(DictionaryLoader, FileThatCannotBeRewoundKeepsThePreviousDictionary) {
  LoadDictionaryText(dir_, "old one\n");
  const std::string previous = LoadedBlock();
  const long live = falloc_stats::LiveBlocks();
  // A pipe reads once and cannot seek back for the filling pass.
  const std::string fifo = dir_.PathOf("pipe");
  // Checked before the thread starts, so that a failure leaves the test with no thread running.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for writing waits for a reader, and opening it for reading waits for a writer.
  // On a single thread, the test would hang.
  std::thread writer([&fifo] {
    std::ofstream out(fifo, std::ios::binary);
    out << "!CUTPART\nnew\n";
  });
  EXPECT_TRUE(FindObject::Init(fifo.c_str()));
  // The thread uses fifo by reference and must be joined before it is destroyed, or the program
  // terminates.
  writer.join();
  EXPECT_EQ(LoadedBlock(), previous);
  EXPECT_EQ(falloc_stats::LiveBlocks(), live);
}
#endif

}  // namespace
