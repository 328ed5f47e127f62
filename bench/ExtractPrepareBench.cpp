/*
 * Compares two readers of OpenStreetMap extracts, first by reading alone inside this process, then
 * by whole `geofind prepare` runs in child processes. For each size the extract is reused or made,
 * TimeRead times both readers and Run times both prepares; a ratio line needs all four rates to be
 * positive. A child process per prepare gives each run a peak memory figure of its own. The table
 * goes to standard output, progress and errors to standard error.
 */
#include "bench/ExtractPrepareBench.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/SyntheticCity.h"
#include "bench/SyntheticExtract.h"
#include "geofind/gis/SourceReader.h"
#include "geofind/session/UsableCores.h"

namespace bench {

namespace {

// `ok` stays false when the fork, the wait or the child fails, so the other two fields count only
// after it has been checked.
struct ChildRun {
  bool ok = false;
  double seconds = 0.0;
  double peakMegabytes = 0.0;
};

// Runs `arguments` with its output thrown away; its wall time and peak
// resident memory.
ChildRun Run(const std::vector<std::string>& arguments) {
  ChildRun run;
  std::vector<char*> argv;
  // The pointers borrow from `arguments`, which outlives the execv below; the cast is there
  // because execv takes non-const strings, though it does not change them.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    execv(argv[0], argv.data());
    // _exit, not exit: the child holds a copy of the parent's stdio buffers, and exit would flush
    // them a second time. Status 127 ends up as ok == false.
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  // wait4 reports the usage of this child, where getrusage over all children would give the
  // largest peak so far.
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMegabytes = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Seconds to read the extract's streets, points and regions with `reader`
// (in this process, nothing written); negative when the read fails.
double TimeRead(const std::string& extract, gis::OsmReader reader, uint64_t* points) {
  gis::SourceOptions options;
  options.streets.path = extract;
  options.osmReader = reader;
  options.osmium.threads = geocoder::UsableCores();
  const auto start = std::chrono::steady_clock::now();
  try {
    const gis::SourceData data = gis::ReadSources(options);
    *points = data.points.size();
  } catch (const gis::SourceError& e) {
    std::fprintf(stderr, "geofind-bench: %s\n", e.what());
    return -1.0;
  }
  // `data` was destroyed with the try block, so the time includes freeing it.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int RunExtractPrepare(const std::vector<uint32_t>& points, uint32_t seed,
                      const std::string& workDir, const std::string& geofind) {
  std::printf("\ngeofind prepare end to end on synthetic extracts (read, match, ranges, write; "
              "%u cores usable):\n\n",
              geocoder::UsableCores());
  std::printf("| points | reader | seconds | rate | peak memory |\n|---:|---|---:|---:|---:|\n");
  int failed = 0;
  std::vector<std::string> ratios;
  for (const uint32_t wanted : points) {
    const std::string name = city::SizeName(wanted);
    const std::string extract =
        workDir + "/synthetic-extract-" + name + "-" + std::to_string(seed) + ".osm.pbf";
    std::error_code missing;
    if (!std::filesystem::exists(extract, missing)) {
      std::fprintf(stderr, "geofind-bench: writing %s\n", extract.c_str());
      ExtractCounts counts;
      std::string error;
      const std::string partial = extract + ".part";
      if (!WriteSyntheticExtract(wanted, seed, partial, &counts, &error)) {
        std::fprintf(stderr, "geofind-bench: %s\n", error.c_str());
        return 1;
      }
      // Renamed only once complete: an interrupted run leaves a .part file, which the existence
      // test above does not take for an extract.
      std::filesystem::rename(partial, extract);
    }
    const gis::OsmReader readers[] = {gis::OsmReader::kOsmium, gis::OsmReader::kGdal};
    double readRates[2] = {0.0, 0.0}, rates[2] = {0.0, 0.0};
    for (int r = 0; r < 2; ++r) {
      const char* reader = gis::OsmReaderName(readers[r]);
      std::fprintf(stderr, "geofind-bench: reading %s with %s\n", name.c_str(), reader);
      uint64_t read = 0;
      const double seconds = TimeRead(extract, readers[r], &read);
      // A failed read leaves its rate at 0.0, which drops the ratio line below; the other reader
      // and the prepares still run.
      if (seconds <= 0.0) {
        failed = 1;
        continue;
      }
      readRates[r] = read / seconds;
      std::printf("| %s | %s, read only | %.1f | %.0f points/s | |\n", name.c_str(), reader, seconds,
                  readRates[r]);
      std::fflush(stdout);
    }
    for (int r = 0; r < 2; ++r) {
      const char* reader = gis::OsmReaderName(readers[r]);
      std::fprintf(stderr, "geofind-bench: prepare %s with %s\n", name.c_str(), reader);
      const std::string output = workDir + "/synthetic-extract-" + name + "-" + reader + ".gpkg";
      const ChildRun run = Run({geofind, "prepare", "--streets", extract, "--osm-reader", reader,
                                "--quiet", "--output", output});
      std::filesystem::remove(output, missing);
      if (!run.ok) {
        std::fprintf(stderr, "geofind-bench: geofind prepare --osm-reader %s failed on %s\n",
                     reader, extract.c_str());
        failed = 1;
        continue;
      }
      // Rated by the points asked for, not by those read: 1,000,000 points in 8 s give 125,000
      // points/s.
      rates[r] = wanted / run.seconds;
      std::printf("| %s | %s, end to end | %.1f | %.0f points/s | %.0f MB |\n", name.c_str(),
                  reader, run.seconds, rates[r], run.peakMegabytes);
      std::fflush(stdout);
    }
    char line[200];
    if (readRates[0] > 0.0 && readRates[1] > 0.0 && rates[0] > 0.0 && rates[1] > 0.0) {
      std::snprintf(line, sizeof line,
                    "%s: osmium %.1fx GDAL's driver reading, %.2fx end to end", name.c_str(),
                    readRates[0] / readRates[1], rates[0] / rates[1]);
      // Kept until the sizes are done, since a plain line between rows would break the markdown
      // table.
      ratios.push_back(line);
    }
  }
  std::printf("\n");
  for (const std::string& ratio : ratios) std::printf("%s\n", ratio.c_str());
  return failed;
}

}  // namespace bench
