/*
 * Writes bytes to a file that each call with the same stem overwrites, and remembers the path so
 * that static destruction can delete it.
 */
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzChecks.h"

namespace fuzz {
namespace {

// Removes the scratch files when the fuzzer process ends.
struct ScratchFiles {
  ~ScratchFiles() {
    for (const std::string& path : paths) std::remove(path.c_str());
  }
  std::vector<std::string> paths;
};
ScratchFiles scratch;

}  // namespace

std::string WriteScratchFile(const char* stem, const std::string& bytes) {
  const char* dir = std::getenv("TMPDIR");
  // The process id keeps fuzzers running side by side off each other's files; an empty TMPDIR
  // counts as unset.
  std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + stem + "-" +
                     std::to_string(getpid());
  std::FILE* out = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(out != nullptr, "cannot write %s", path.c_str());
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  bool known = false;
  // One stem yields the same path every time, so each path is listed once.
  for (const std::string& p : scratch.paths) known = known || p == path;
  if (!known) scratch.paths.push_back(path);
  return path;
}

}  // namespace fuzz
