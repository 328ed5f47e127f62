// Shared by the tool tests: paths of the repository's data and of the built
// geofind binary, and a way to run the binary and see what it wrote.
#pragma once

#include <spawn.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tool_test {

// A path below the repository root ("data/sample/streets.csv").
std::string SourcePath(const std::string& relative);
// A path below tests/geofind/cli/data.
std::string TestData(const std::string& name);

struct Run {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string out, err;
  // The standard output as one JSON value (null when it is none).
  nlohmann::json Json() const;
};

// Runs geofind with `arguments` (no shell), `input` on its standard input.
Run Geofind(const std::vector<std::string>& arguments, const std::string& input = "");

// Starts geofind with `arguments` (no shell) and the standard streams that
// `actions` sets up; the process id, or -1 when it cannot be started.
pid_t SpawnGeofind(const std::vector<std::string>& arguments,
                   const posix_spawn_file_actions_t& actions);

// A fresh, empty folder for one test's files, removed at the end of the
// test program.
std::string ScratchFolder();

// Metres between two WGS 84 longitude/latitude points close to each other,
// on the ellipsoid's local radii.
double GroundMetres(double lon1, double lat1, double lon2, double lat2);

}  // namespace tool_test
