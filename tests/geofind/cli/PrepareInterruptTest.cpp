// An interrupted prepare: SIGINT or SIGTERM while the table is being
// written ends it as the signal would, leaves the earlier output as it was
// and no scratch file of its own behind (the table written beside its
// name, SQLite's journal beside that).
//
// The streets are many enough that writing the table takes a while; the
// test waits until the table's scratch file is there and signals then.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// 100 streets of 100 segments each, on a grid.
void WriteManyStreets(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "NAME,WKT\n";
  for (int i = 0; i < 100000; ++i) {
    const int x = (i % 100) * 100, y = (i / 100) * 50;
    out << "Street " << i / 100 << ",\"LINESTRING (" << x << ' ' << y << ", " << x + 100 << ' '
        << y << ")\"\n";
  }
}

// Starts prepare with standard error into `errPath` and the signals at
// their default (a test run from a shell's background has SIGINT ignored,
// and an ignored signal stays ignored in the child).
pid_t StartPrepare(const std::vector<std::string>& arguments, const std::string& errPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  struct sigaction fallback {}, previousInt {}, previousTerm {};
  fallback.sa_handler = SIG_DFL;
  sigaction(SIGINT, &fallback, &previousInt);
  sigaction(SIGTERM, &fallback, &previousTerm);
  const pid_t pid = tool_test::SpawnGeofind(arguments, actions);
  sigaction(SIGINT, &previousInt, nullptr);
  sigaction(SIGTERM, &previousTerm, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

TEST(InterruptedPrepare, LeavesTheEarlierOutputAndNoScratchFile) {
  const std::string sources = tool_test::ScratchFolder();
  const std::string streets = sources + "/streets.csv";
  WriteManyStreets(streets);
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::string folder = tool_test::ScratchFolder();
    const std::string output = folder + "/out.gpkg";
    std::ofstream(output, std::ios::binary) << "the earlier table\n";
    const pid_t pid = StartPrepare({"prepare", "--streets", streets, "--output", output,
                                    "--report", folder + "/report.csv", "--quiet"},
                                   sources + "/stderr");
    ASSERT_GT(pid, 0);
    const std::string scratch = folder + "/.out.partial.gpkg";
    bool seen = false;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (access(scratch.c_str(), F_OK) == 0) {
        seen = true;
        break;
      }
      if (waitpid(pid, &status, WNOHANG) == pid) break;  // ended before it was seen
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_TRUE(seen) << "prepare ended or took too long before its table was begun";
    kill(pid, signal);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "status " << status << ": " << ReadFile(sources + "/stderr");
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"out.gpkg"});
    EXPECT_EQ(ReadFile(output), "the earlier table\n");
  }
}

// The node locations file of an extract read through osmium: made by the
// run and removed at its end, also when a signal ends it.
TEST(InterruptedPrepare, LeavesNoNodeLocationsFile) {
  const std::string extract = tool_test::SourcePath(
      "data/osm-liechtenstein-2024/source/liechtenstein-2024-03-04.osm.pbf");
  const std::string folder = tool_test::ScratchFolder();
  const std::string locations = folder + "/nodes.bin";
  const pid_t pid =
      StartPrepare({"prepare", "--streets", extract, "--node-locations", locations, "--output",
                    folder + "/out.gpkg", "--quiet"},
                   tool_test::ScratchFolder() + "/stderr");
  ASSERT_GT(pid, 0);
  bool seen = false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (access(locations.c_str(), F_OK) == 0) {
      seen = true;
      break;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(seen) << "prepare ended before its node locations file was made";
  kill(pid, SIGINT);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
  EXPECT_EQ(FilesIn(folder), std::set<std::string>{});
}

}  // namespace
