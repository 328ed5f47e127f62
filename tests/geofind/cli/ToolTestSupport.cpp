/*
 * Runs the geofind binary as a child process for the tool tests and hands back what it wrote. Each
 * Geofind call takes a new numbered folder under one scratch root, writes the input there as a
 * file, and has SpawnGeofind start the child with its three standard streams opened on files in
 * that folder. It waits for the child before reading the output files, so the text is complete.
 * Files instead of pipes mean a large output cannot block the child while the parent waits.
 */
#include "tests/geofind/cli/ToolTestSupport.h"

#include "tests/fixtures/TestFiles.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tool_test {

std::string SourcePath(const std::string& relative) {
  return std::string(GEOFIND_SOURCE_DIR) + "/" + relative;
}

std::string TestData(const std::string& name) { return SourcePath("tests/geofind/cli/data/" + name); }

nlohmann::json Run::Json() const {
  // The false turns exceptions off, so text that does not parse, empty output included, comes back
  // as a discarded value and is turned into null.
  nlohmann::json value = nlohmann::json::parse(out, nullptr, false);
  return value.is_discarded() ? nlohmann::json() : value;
}

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The scratch root, removed when the program ends.
fixture::TempFolder& Root() {
  static fixture::TempFolder root("geofind-test-");
  return root;
}

}  // namespace

std::string ScratchFolder() {
  static int counter = 0;
  std::filesystem::path folder = std::filesystem::path(Root().path()) / std::to_string(++counter);
  std::filesystem::create_directories(folder);
  return folder.string();
}

pid_t SpawnGeofind(const std::vector<std::string>& arguments,
                   const posix_spawn_file_actions_t& actions) {
  std::vector<std::string> words = {GEOFIND_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must be complete before this loop and
  // must outlive the spawn call.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

Run Geofind(const std::vector<std::string>& arguments, const std::string& input) {
  const std::string folder = ScratchFolder();
  const std::string inPath = folder + "/stdin", outPath = folder + "/stdout",
                    errPath = folder + "/stderr";
  // The temporary stream closes at the end of this statement, so the input is on disk before the
  // child opens it.
  std::ofstream(inPath, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  Run run;
  const pid_t pid = SpawnGeofind(arguments, actions);
  posix_spawn_file_actions_destroy(&actions);
  if (pid < 0) {
    // The status stays -1 here, and tests that print err show this reason.
    run.err = std::string("cannot start ") + GEOFIND_BINARY;
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(outPath);
  run.err = ReadAll(errPath);
  return run;
}

double GroundMetres(double lon1, double lat1, double lon2, double lat2) {
  constexpr double kA = 6378137.0, kF = 1 / 298.257223563;
  constexpr double kE2 = kF * (2 - kF);
  constexpr double kDegree = M_PI / 180.0;
  // Both radii are taken at the mean latitude. At 47 degrees, one degree north is about 111.2 km
  // and one degree east about 76.1 km.
  const double lat = (lat1 + lat2) / 2 * kDegree;
  const double w = std::sqrt(1 - kE2 * std::sin(lat) * std::sin(lat));
  const double meridian = kA * (1 - kE2) / (w * w * w);  // north-south radius
  const double normal = kA / w;                          // east-west radius
  const double dy = (lat2 - lat1) * kDegree * meridian;
  const double dx = (lon2 - lon1) * kDegree * normal * std::cos(lat);
  return std::hypot(dx, dy);
}

}  // namespace tool_test
