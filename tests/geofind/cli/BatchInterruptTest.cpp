// An interrupted batch: the previous output stays as it was, the rows
// written so far stay in OUT.partial with a message of how many, and
// --resume ends with the output of a batch that was never interrupted, byte
// for byte, also after a kill that left the partial file's last row torn.
//
// The batch reads a pipe on its standard input, so the test decides how far
// it gets: it writes the first rows, waits until the partial file holds
// them, and only then signals the batch, which is waiting for more input.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

using tool_test::Geofind;
using tool_test::SourcePath;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

uint64_t SizeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

// Rows with bad ones, blank lines and quoted fields among them.
std::string Rows(int first, int count) {
  const char* texts[] = {"12 Main Street",   "\"150 Oak Avenue\"", "Mian Street",
                         "7 Church Street",  "Town Hall",          "\"Main Street, North\"",
                         "1250 Main Street", "Church Street"};
  const char* regions[] = {"North", "South", "Harbour"};
  std::string rows;
  for (int i = first; i < first + count; ++i) {
    const std::string text = i % 1499 == 0 ? std::string(300, 'x') : texts[i % 8];
    rows += std::to_string(i) + "," + text + "," + regions[i % 3] + "\n";
    if (i % 997 == 0) rows += "\n";
  }
  return rows;
}

const std::string kHeader = "id,address,district\n";
constexpr int kRows = 9000;
constexpr int kFirstPart = 5000;

std::vector<std::string> BatchArguments(const std::string& input, const std::string& output) {
  return {"batch", "--table", SourcePath("data/sample/streets.csv"), "--regions",
          SourcePath("data/sample/districts.csv"), "--address-by-region", "--input", input,
          "--text-column", "address", "--region-text-column", "district", "--output", output,
          "--threads", "3"};
}

// Starts geofind with `arguments`, standard input from `inputFd`, standard
// error into `errPath`.
pid_t Start(const std::vector<std::string>& arguments, int inputFd, const std::string& errPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  const pid_t pid = tool_test::SpawnGeofind(arguments, actions);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs a batch on a pipe fed the first kFirstPart rows, and sends it
// `signal` once its partial file holds four chunks of rows. The exit status
// (-signal when it died by one).
int InterruptedBatch(const std::string& folder, const std::string& output, int signal,
                     std::string* messages) {
  const std::string errPath = folder + "/stderr";
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  const pid_t pid = Start(BatchArguments("-", output), ends[0], errPath);
  close(ends[0]);
  EXPECT_GT(pid, 0);
  if (pid <= 0) {
    close(ends[1]);
    return -1;
  }
  const std::string rows = kHeader + Rows(0, kFirstPart);
  for (std::size_t at = 0; at < rows.size();) {
    const ssize_t written = write(ends[1], rows.data() + at, rows.size() - at);
    if (written <= 0) break;
    at += static_cast<std::size_t>(written);
  }
  // The batch has rows in whole chunks of 1024; wait for four.
  const std::string partial = output + ".partial";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (SizeOf(partial) < 4 * 1024 * 40 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(SizeOf(partial), 4u * 1024 * 40) << "the batch wrote too little";
  kill(pid, signal);
  int status = 0;
  waitpid(pid, &status, 0);
  close(ends[1]);
  *messages = ReadFile(errPath);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class InterruptedBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = tool_test::ScratchFolder();
    input_ = folder_ + "/in.csv";
    std::ofstream(input_, std::ios::binary) << kHeader << Rows(0, kRows);
    expectedPath_ = folder_ + "/expected.csv";
    const tool_test::Run whole = Geofind(BatchArguments(input_, expectedPath_));
    ASSERT_EQ(whole.status, 1) << whole.err;  // the texts too long are bad rows
    expected_ = ReadFile(expectedPath_);
    ASSERT_GT(expected_.size(), 0u);
  }

  std::string folder_, input_, expectedPath_, expected_;
};

TEST_F(InterruptedBatchTest, SignalKeepsTheOldOutputAndResumeFinishesIt) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::string folder = tool_test::ScratchFolder();
    const std::string output = folder + "/out.csv";
    std::ofstream(output, std::ios::binary) << "the previous output\n";
    std::string messages;
    EXPECT_EQ(InterruptedBatch(folder, output, signal, &messages), 128 + signal);
    // One line: how many rows, where, and how to go on.
    EXPECT_NE(messages.find("geofind: batch: interrupted by SIG"), std::string::npos) << messages;
    EXPECT_NE(messages.find(" rows written to " + output + ".partial; geofind batch --resume"),
              std::string::npos)
        << messages;
    EXPECT_EQ(ReadFile(output), "the previous output\n");
    const std::string partial = ReadFile(output + ".partial");
    EXPECT_EQ(expected_.compare(0, partial.size(), partial), 0) << "the partial file is no prefix";

    std::vector<std::string> resume = BatchArguments(input_, output);
    resume.back() = "5";  // another thread count: the same output
    resume.push_back("--resume");
    const tool_test::Run resumed = Geofind(resume);
    EXPECT_EQ(resumed.status, 1) << resumed.err;
    EXPECT_EQ(ReadFile(output), expected_);
    EXPECT_EQ(SizeOf(output + ".partial"), 0u) << "the partial file stays behind";
    EXPECT_NE(resumed.err.find(std::to_string(kRows) + " rows"), std::string::npos) << resumed.err;
  }
}

TEST_F(InterruptedBatchTest, ResumeAfterAKillCutsATornRow) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string output = folder + "/out.csv";
  std::string messages;
  EXPECT_EQ(InterruptedBatch(folder, output, SIGKILL, &messages), -SIGKILL);
  EXPECT_FALSE(std::ifstream(output).good()) << "no output may appear";
  // A kill between two writes can leave half a row: cut the file inside its
  // last row.
  const std::string partial = output + ".partial";
  const std::string held = ReadFile(partial);
  ASSERT_GT(held.size(), 100u);
  ASSERT_EQ(truncate(partial.c_str(), static_cast<off_t>(held.size() - 7)), 0);
  std::vector<std::string> resume = BatchArguments(input_, output);
  resume.push_back("--resume");
  const tool_test::Run resumed = Geofind(resume);
  EXPECT_EQ(resumed.status, 1) << resumed.err;
  EXPECT_EQ(ReadFile(output), expected_);
}

TEST_F(InterruptedBatchTest, ResumeRefusesAPartialFileOfAnotherInput) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string output = folder + "/out.csv";
  const std::string other = folder + "/other.csv";
  std::ofstream(other, std::ios::binary) << kHeader << Rows(1, kRows);
  std::ofstream(output + ".partial", std::ios::binary) << expected_.substr(0, 5000);
  std::vector<std::string> resume = BatchArguments(other, output);
  resume.push_back("--resume");
  const tool_test::Run run = Geofind(resume);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("does not match line 2 of " + other), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(output + ".partial"), expected_.substr(0, 5000));
}

TEST_F(InterruptedBatchTest, ResumeRefusesAPartialFileOfOtherOptions) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string output = folder + "/out.csv";
  // Two thirds of the expected output, resumed with another offset, which
  // moves every address found.
  const std::string held = expected_.substr(0, expected_.size() * 2 / 3);
  std::ofstream(output + ".partial", std::ios::binary) << held;
  std::vector<std::string> resume = BatchArguments(input_, output);
  resume.insert(resume.end(), {"--offset", "7", "--resume"});
  const tool_test::Run run = Geofind(resume);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("its last rows come out otherwise"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(output + ".partial"), held);
  EXPECT_FALSE(std::ifstream(output).good());
}

}  // namespace
