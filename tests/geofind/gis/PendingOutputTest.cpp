// The one writer beside the target: what a commit, an abort and a failed
// commit leave behind, for each form of the place beside the target.
#include "geofind/gis/PendingOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <system_error>

#include <unistd.h>

#include "tests/fixtures/TestFiles.h"

namespace gis {
namespace {

namespace fs = std::filesystem;
using Form = PendingOutput::Form;
using Leftover = PendingOutput::Leftover;

// Takes a PendingOutput through the ways its life can end and then looks at the disk itself. The
// parameterized test gets its rows from the Case table: it prepares the target, writes new bytes
// to the pending place, ends it, lets the object go out of scope, and only then compares names and
// bytes. Read, WriteFile and Names go straight to the file system, so the outcome does not rest on
// what the object reports. Two further tests cover an output of several files and a parent folder
// that does not exist.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the bytes are written out
// before the next step. An existing file is replaced, not appended to.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The names in `folder`.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  // Lists names starting with a dot as well, so a hidden leftover would show up; folders below are
  // named but not entered.
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// kDrop calls neither Commit nor Abort and leaves the ending to the destructor; kFailedCommit
// commits onto a target that cannot be replaced.
enum class End { kCommit, kAbort, kDrop, kFailedCommit };

struct Case {
  const char* name;
  Form form;
  Leftover leftover;
  End end;
  // The folder's names afterwards, besides those the case started with.
  std::set<std::string> after;
  const char* target;  // the target's bytes afterwards; null: a folder stands there
};

// GoogleTest finds this by its name and argument type and prints the case's name instead of its
// raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PendingOutputEnds : public ::testing::TestWithParam<Case> {};

TEST_P(PendingOutputEnds, LeaveWhatTheFormPromises) {
  const Case& c = GetParam();
  fixture::TempFolder folder;
  const std::string target = folder.PathOf("out.csv");
  if (c.end == End::kFailedCommit) {
    // A folder that is not empty cannot be renamed over.
    fs::create_directory(target);
    WriteFile(target + "/inside", "x");
  } else {
    WriteFile(target, "old");
  }
  {
    // The inner scope matters: the destructor has to run before the folder is looked at, since
    // dropping is one of the endings tested.
    PendingOutput pending(target, c.form, c.leftover, folder.PathOf("out.csv.partial"));
    if (c.form == Form::kHiddenFile) {
      const int fd = pending.TakeDescriptor();
      ASSERT_GE(fd, 0);
      // The descriptor is handed out once; from then on the test owns it and closes it before the
      // commit.
      EXPECT_EQ(pending.TakeDescriptor(), -1);
      ASSERT_EQ(write(fd, "new", 3), 3);
      close(fd);
    } else {
      WriteFile(pending.path(), "new");
    }
    switch (c.end) {
      case End::kCommit:
        pending.Commit();
        break;
      case End::kAbort:
        pending.Abort();
        break;
      case End::kDrop:
        break;
      case End::kFailedCommit:
        EXPECT_THROW(pending.Commit(), fs::filesystem_error);
        break;
    }
  }
  // The target's name is there after each ending, as the new file, the old one or the folder in
  // the way, so the table lists just what is extra.
  std::set<std::string> expected = c.after;
  expected.insert("out.csv");
  EXPECT_EQ(Names(folder.path()), expected);
  if (c.target != nullptr) {
    EXPECT_EQ(Read(target), c.target);
  } else {
    EXPECT_TRUE(fs::is_directory(target));
  }
}

// Leftover::kKept shows only where no commit succeeded: a dropped or failed output leaves
// out.csv.partial, while a committed one has moved to the target. The last argument makes each
// case's name part of its test name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Forms, PendingOutputEnds,
    ::testing::Values(
        Case{"FileCommitted", Form::kFile, Leftover::kRemoved, End::kCommit, {}, "new"},
        Case{"FileAborted", Form::kFile, Leftover::kRemoved, End::kAbort, {}, "old"},
        Case{"FileDropped", Form::kFile, Leftover::kRemoved, End::kDrop, {}, "old"},
        Case{"FileFailed", Form::kFile, Leftover::kRemoved, End::kFailedCommit, {}, nullptr},
        Case{"KeptFileCommitted", Form::kFile, Leftover::kKept, End::kCommit, {}, "new"},
        Case{"KeptFileDropped", Form::kFile, Leftover::kKept, End::kDrop, {"out.csv.partial"},
             "old"},
        Case{"KeptFileFailed", Form::kFile, Leftover::kKept, End::kFailedCommit,
             {"out.csv.partial"}, nullptr},
        Case{"HiddenCommitted", Form::kHiddenFile, Leftover::kRemoved, End::kCommit, {}, "new"},
        Case{"HiddenDropped", Form::kHiddenFile, Leftover::kRemoved, End::kDrop, {}, "old"},
        Case{"HiddenFailed", Form::kHiddenFile, Leftover::kRemoved, End::kFailedCommit, {},
             nullptr},
        Case{"FolderCommitted", Form::kFolder, Leftover::kRemoved, End::kCommit, {}, "new"},
        Case{"FolderAborted", Form::kFolder, Leftover::kRemoved, End::kAbort, {}, "old"},
        Case{"FolderFailed", Form::kFolder, Leftover::kRemoved, End::kFailedCommit, {},
             nullptr}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A format of several files: all of them move, and a side file the earlier
// target had and the new one has not goes, so it is not read with it.
TEST(PendingOutput, AFolderMovesEveryFileAndDropsStaleSideFiles) {
  fixture::TempFolder folder;
  const std::string target = folder.PathOf("streets.shp");
  WriteFile(target, "old shp");
  WriteFile(folder.PathOf("streets.prj"), "old prj");
  WriteFile(folder.PathOf("other.txt"), "kept");
  {
    PendingOutput pending(target, Form::kFolder, Leftover::kRemoved);
    // The pending path ends in the target's own file name, so side files named after it already
    // have their final names.
    EXPECT_EQ(fs::path(pending.path()).filename(), "streets.shp");
    WriteFile(pending.path(), "shp");
    WriteFile(fs::path(pending.path()).replace_extension(".dbf").string(), "dbf");
    pending.Commit();
  }
  // streets.prj goes because it shares the target's stem and has no new counterpart; other.txt has
  // another stem and stays.
  EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"other.txt", "streets.dbf",
                                                         "streets.shp"}));
  EXPECT_EQ(Read(target), "shp");
}

TEST(PendingOutput, APlaceThatCannotBeMadeThrows) {
  fixture::TempFolder folder;
  const std::string target = folder.PathOf("no/such/out.csv");
  for (const Form form : {Form::kHiddenFile, Form::kFolder}) {
    // The constructor itself must throw, before a caller has written anything. The file system's
    // own exception derives from std::system_error, so it would match too.
    EXPECT_THROW(PendingOutput(target, form, Leftover::kRemoved), std::system_error);
  }
  // Also shows that the absent parent folders were not created along the way.
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{});
}

}  // namespace
}  // namespace gis
