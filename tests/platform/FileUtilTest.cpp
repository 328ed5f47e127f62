#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/FileUtil.h"
#include "tests/fixtures/TestFiles.h"

namespace {

// A file with the given bytes in the temporary folder, removed at the end.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes) : folder_("vnplatform-fileutil-") {
    EXPECT_TRUE(folder_.ok());
    path_ = folder_.Write("file", bytes);
  }
  const char* path() const { return path_.c_str(); }

 private:
  fixture::TempFolder folder_;
  std::string path_;
};

// Every line fgets2 gives with a buffer of `size` bytes, then checks the end.
std::vector<std::string> ReadAll(FILEREG file, int size) {
  std::vector<std::string> lines;
  std::vector<char> buffer(size);
  while (char* line = fgets2(buffer.data(), size, file)) {
    EXPECT_EQ(line, buffer.data());
    lines.push_back(line);
    if (lines.size() > 100) break;  // a reader that never ends
  }
  return lines;
}

TEST(LineReader, LineEndsLongLinesAndTheLastLine) {
  TempFile file(
      "alpha\r\n"           // CR LF
      "beta\r"              // lone CR
      "gamma\n"
      "0123456789abcdef\n"  // longer than the buffer: the rest is skipped
      "abcdefg\n"           // exactly fills the buffer without its line end
      "\r\n"                // an empty line
      "x\r"
      "last");              // no line end
  FILEREG reg = register_file(file.path(), 15, true);
  ASSERT_NE(reg, 0);
  ASSERT_TRUE(ffileopen(reg, 1, nullptr));
  const std::vector<std::string> expected = {"alpha\n", "beta\n",  "gamma\n", "0123456",
                                             "abcdefg", "\n",      "x\n",     "last"};
  EXPECT_EQ(ReadAll(reg, 8), expected);
  char buffer[8];
  EXPECT_EQ(fgets2(buffer, sizeof buffer, reg), nullptr);  // stays at the end

  // Back to the start for a second pass.
  ASSERT_TRUE(fseek2(reg, 0, 0));
  ASSERT_NE(fgets2(buffer, sizeof buffer, reg), nullptr);
  EXPECT_STREQ(buffer, "alpha\n");
  fclose2(reg);
  fclose2(reg);  // harmless when closed
  EXPECT_EQ(fgets2(buffer, sizeof buffer, reg), nullptr);
  unregister_file(reg);
}

TEST(LineReader, TrailingCarriageReturnAndEmptyFile) {
  TempFile crEnd("one\r");
  FILEREG reg = register_file(crEnd.path(), 15, true);
  ASSERT_TRUE(ffileopen(reg, 1, nullptr));
  EXPECT_EQ(ReadAll(reg, 80), std::vector<std::string>{"one\n"});
  unregister_file(reg);  // closes it too

  TempFile empty("");
  reg = register_file(empty.path(), 15, true);
  ASSERT_TRUE(ffileopen(reg, 1, nullptr));
  EXPECT_TRUE(ReadAll(reg, 80).empty());
  unregister_file(reg);
}

TEST(FileRegistration, RefusalsAndErrors) {
  EXPECT_EQ(register_file(nullptr, 15, true), 0);
  EXPECT_EQ(register_file("", 15, true), 0);

  FILEREG missing = register_file("/nonexistent-folder/dictionary.txt", 15, true);
  ASSERT_NE(missing, 0);
  int error = 0;
  EXPECT_FALSE(ffileopen(missing, 1, &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(ffileopen(missing, 1, nullptr));
  char buffer[16];
  EXPECT_EQ(fgets2(buffer, sizeof buffer, missing), nullptr);
  EXPECT_FALSE(fseek2(missing, 0, 0));
  unregister_file(missing);

  // A number that was unregistered names no file any more.
  TempFile file("text\n");
  FILEREG reg = register_file(file.path(), 15, true);
  EXPECT_NE(reg, missing);
  unregister_file(reg);
  EXPECT_FALSE(ffileopen(reg, 1, &error));
  EXPECT_EQ(error, EBADF);
}

}  // namespace
