// An output is whole or absent: the target changes only on Commit, a
// scratch side file goes when the output is dropped, a partial one stays
// (cut back to whole rows on Abandon), and writes that fail say so.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "geofind/session/Locator.h"
#include "tests/geofind/cli/ToolTestSupport.h"
#include "geofind/cli/AtomicOutput.h"

namespace {

using geofind::AtomicOutput;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::size_t FilesIn(const std::string& folder) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++count;
  }
  return count;
}

TEST(AtomicOutput, TheTargetChangesOnlyOnCommit) {
  for (AtomicOutput::Side side : {AtomicOutput::Side::kScratch, AtomicOutput::Side::kPartial}) {
    const std::string folder = tool_test::ScratchFolder();
    const std::string target = folder + "/out.csv";
    std::ofstream(target, std::ios::binary) << "old\n";
    {
      AtomicOutput output(target, side);
      output.Write("new ");
      output.Write(std::string(100000, 'x'));  // beyond the buffer
      output.Flush();
      EXPECT_EQ(ReadFile(target), "old\n");
      output.Commit();
    }
    EXPECT_EQ(ReadFile(target), "new " + std::string(100000, 'x'));
    EXPECT_EQ(FilesIn(folder), 1u) << "a side file stayed";
  }
}

TEST(AtomicOutput, DroppedScratchGoesAndPartialStays) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string target = folder + "/page.html";
  std::ofstream(target, std::ios::binary) << "old";
  { AtomicOutput(target, AtomicOutput::Side::kScratch).Write("half a page"); }
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(FilesIn(folder), 1u);

  const std::string rows = folder + "/rows.csv";
  {
    AtomicOutput output(rows, AtomicOutput::Side::kPartial);
    output.Write("h\n1\n2\n3");
    output.Flush();
    output.Abandon(6);  // "h\n1\n2\n": the torn "3" goes
  }
  EXPECT_FALSE(std::filesystem::exists(rows));
  EXPECT_EQ(ReadFile(AtomicOutput::PartialPath(rows)), "h\n1\n2\n");
  {
    // Resumed: keeps the first 4 bytes, writes after them.
    AtomicOutput output(rows, AtomicOutput::Side::kPartial, true, 4);
    EXPECT_EQ(output.size(), 4u);
    output.Write("two\n");
    output.Commit();
  }
  EXPECT_EQ(ReadFile(rows), "h\n1\ntwo\n");
}

// A link left at the partial file's name is replaced, never written
// through; appending to one is refused.
TEST(AtomicOutput, APartialFileNeverWritesThroughALink) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string other = folder + "/precious.txt";
  std::ofstream(other, std::ios::binary) << "keep me";
  const std::string target = folder + "/out.csv";
  std::filesystem::create_symlink(other, AtomicOutput::PartialPath(target));
  EXPECT_THROW(AtomicOutput(target, AtomicOutput::Side::kPartial, true, 0), geocoder::Error);
  {
    AtomicOutput output(target, AtomicOutput::Side::kPartial);
    output.Write("rows\n");
    output.Commit();
  }
  EXPECT_EQ(ReadFile(other), "keep me");
  EXPECT_EQ(ReadFile(target), "rows\n");
}

TEST(AtomicOutput, FailuresNameTheFile) {
  const std::string folder = tool_test::ScratchFolder();
  EXPECT_THROW(AtomicOutput(folder, AtomicOutput::Side::kScratch), geocoder::Error);
  EXPECT_THROW(AtomicOutput(folder + "/no/such/out.csv", AtomicOutput::Side::kPartial),
               geocoder::Error);
  AtomicOutput full("/dev/full", AtomicOutput::Side::kPartial);
  EXPECT_TRUE(full.direct());
  full.Write("x");
  try {
    full.Commit();
    ADD_FAILURE() << "a full disk took the write";
  } catch (const geocoder::Error& error) {
    EXPECT_EQ(std::string(error.what()), "/dev/full: cannot be written (No space left on device)");
  }
}

}  // namespace

namespace {

// A target that is a symbolic link is written through: the file it leads
// to takes the new bytes, with its partial file beside it, and the link
// stays a link.
TEST(AtomicOutput, ALinkAsTheTargetIsWrittenThrough) {
  const std::string folder = tool_test::ScratchFolder();
  std::filesystem::create_directory(folder + "/real");
  std::ofstream(folder + "/real/out.csv", std::ios::binary) << "old\n";
  std::filesystem::create_symlink("real/out.csv", folder + "/link.csv");
  EXPECT_EQ(AtomicOutput::PartialPath(folder + "/link.csv"), folder + "/real/out.csv.partial");
  for (AtomicOutput::Side side : {AtomicOutput::Side::kScratch, AtomicOutput::Side::kPartial}) {
    AtomicOutput output(folder + "/link.csv", side);
    output.Write("new\n");
    output.Commit();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link.csv"));
  EXPECT_EQ(ReadFile(folder + "/real/out.csv"), "new\n");
  EXPECT_EQ(FilesIn(folder + "/real"), 1u);
  // A link to what is no file is written directly at its name:
  // /dev/stdout leads on to /proc/self/fd/1 and "pipe:[...]", no path.
  std::filesystem::create_symlink("/dev/null", folder + "/null-link");
  EXPECT_EQ(AtomicOutput::FollowLinks(folder + "/null-link"), folder + "/null-link");
  AtomicOutput output(folder + "/null-link", AtomicOutput::Side::kPartial);
  EXPECT_TRUE(output.direct());
  output.Write("gone\n");
  output.Commit();
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/null-link"));
}

// A file nobody may write is refused, not replaced by a rename.
TEST(AtomicOutput, AReadOnlyTargetIsRefused) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string target = folder + "/kept.csv";
  std::ofstream(target, std::ios::binary) << "kept\n";
  std::filesystem::permissions(target, std::filesystem::perms::owner_read);
  EXPECT_THROW(AtomicOutput(target, AtomicOutput::Side::kScratch), geocoder::Error);
  EXPECT_EQ(ReadFile(target), "kept\n");
  EXPECT_EQ(FilesIn(folder), 1u);
}

// Ctrl-C or a kill while a scratch file is being written (a map page)
// removes it, and the process still ends by that signal.
TEST(AtomicOutput, ASignalRemovesTheScratchFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const std::string folder = tool_test::ScratchFolder();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      struct sigaction standard {};
      standard.sa_handler = SIG_DFL;
      sigaction(signal, &standard, nullptr);
      AtomicOutput output(folder + "/page.html", AtomicOutput::Side::kScratch);
      output.Write("<html>");
      output.Flush();
      raise(signal);
      _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(FilesIn(folder), 0u) << signal;
  }
}

}  // namespace
