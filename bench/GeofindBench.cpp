// geofind-bench: the benchmark suite in one command.
//
//   geofind-bench [--sizes 10k,100k,1M] [--large] [--seed N] [--work DIR]
//                 [--queries N] [--previous REPORT] [--prepare]
//                 [--skip-load] [--skip-batch] [--skip-typed] [--typed-size N]
//                 [--batch-rows N]
//                 [Google Benchmark flags, e.g. --benchmark_min_time=0.2]
//
// For each size it generates the synthetic city, checks that every query of
// every scenario has the outcome the scenario is named for, times the
// scenarios and the hand-written floor on one core, and finally prints a
// markdown table (scenario, size, finds/s, ratio to floor), the ratio of
// the per-find time at the largest size to that at the smallest, and the
// memory per segment of the in-memory street table. Where the GIS host is
// built it also times loading the largest city from a GeoPackage through
// the loader against GDAL alone, and the throughput of geofind batch on 1,
// 2, 4, ... threads up to all cores. Progress goes to
// standard error, the report to standard output; with
// --benchmark_repetitions=N each figure is the fastest of N repetitions.
// Exit status 1 when a check
// fails or the arguments are wrong.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <fstream>
#include <unistd.h>
#include <vector>

#if defined(FIND_BENCH_PREPARE)
#include "bench/PrepareBench.h"
#endif
#if defined(FIND_BENCH_EXTRACT)
#include "bench/ExtractPrepareBench.h"
#endif
#include "bench/PreviousReport.h"
#include "bench/Scenarios.h"
#include "geofind/session/UsableCores.h"
#include "bench/SyntheticCity.h"
#if defined(FIND_BENCH_REVERSE)
#include "bench/AllocationCount.h"
#include "bench/ReverseBench.h"
#endif
#if defined(FIND_BENCH_GIS)
#include "bench/GisBench.h"
#if defined(FIND_BENCH_TYPED)
#include "bench/TypedBench.h"
#endif
#endif

namespace {

// Cities above this size take several GB of memory: only with --large.
constexpr uint32_t kLargestOrdinary = 2000000;

// The settings of one run. ParseArguments overwrites the defaults in place; main and
// RunGisMeasurements then only read them.
struct Options {
  std::vector<uint32_t> sizes{10000, 100000, 1000000};
  bool large = false;
  // Tells a list given by the user from the default one, because --large and --prepare change the
  // sizes only when none were named.
  bool sizesGiven = false;
  uint32_t queriesPerSet = bench::World::kQueriesPerSet;
  std::string previous;  // a former report to compare with
  uint64_t seed = 20261222;
  std::string workDir = "/tmp";
  bool load = true;
  bool batch = true;
  bool typed = true;  // --skip-typed
  uint32_t typedSize = 100000;  // --typed-size
  bool prepare = false;  // --prepare: only geofind prepare on synthetic extracts
  uint32_t batchRows = 0;  // 0: four per segment, from 20,000 to 400,000
  uint32_t batchSegments = 0;  // 0: the largest size, at most 100k
  // Pointers into main's argv, not copies; argv[0] comes first, then the --benchmark_ flags in the
  // order given.
  std::vector<char*> benchmarkArguments;
};

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: geofind-bench [--sizes 10k,100k,1M] [--large] [--seed N] [--work DIR]\n"
               "                     [--queries N] [--previous REPORT] [--skip-load] [--skip-batch]\n"
               "                     [--batch-rows N] [--batch-segments N] [--prepare]\n"
               "                     [--benchmark_... flags of Google Benchmark]\n"
               "  --sizes LIST  street segments per city, comma-separated (10k, 100k, 1M, ...)\n"
               "  --large       sizes above 2M allowed (several GB of memory); without --sizes,\n"
               "                5M and 10M are added to the default sizes\n"
               "  --queries N   queries per scenario, drawn from the whole city (default 20000)\n"
               "  --previous F  a former report (standard output of geofind-bench): adds its\n"
               "                finds/s and the speed-up to the scenario table, and its\n"
               "                figure after every figure of the other tables, \"(was N)\"\n"
               "  --seed N      seed of the synthetic city (default 20261222)\n"
               "  --work DIR    folder for the generated files (default /tmp)\n"
               "  --skip-load   do not time loading from a GeoPackage\n"
               "  --skip-batch  do not time geofind batch\n"
               "  --skip-typed  do not time the typed front end\n"
               "  --typed-size N  the city of the typed front end's timing, at most the\n"
               "                largest size (default 100k)\n"
               "  --batch-rows N  input rows of each geofind batch run\n"
               "  --batch-segments N  street segments of the batch city (default: the largest\n"
               "                size, at most 100k)\n"
               "  --prepare     only geofind prepare, end to end with each reader of\n"
               "                OpenStreetMap extracts, on synthetic extracts of --sizes address\n"
               "                points (default 1M,10M), kept in --work\n");
}

// Replaces the default sizes, keeping the order given and any duplicates. The order matters later:
// main compares the last size with the first, so the list has to ascend for that table to show
// growth. An empty list is refused without a message of its own, and after a bad item the sizes
// before it stay in `sizes`.
bool ParseSizes(const std::string& list, std::vector<uint32_t>* sizes) {
  sizes->clear();
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    const uint32_t size = city::ParseSize(item);
    if (size == 0) {
      std::fprintf(stderr, "geofind-bench: bad size \"%s\"\n", item.c_str());
      return false;
    }
    sizes->push_back(size);
  }
  return !sizes->empty();
}

// 0: go on; 1: error; 2: help shown.
int ParseArguments(int argc, char** argv, Options* options) {
  // Google Benchmark takes the first entry for the program's name and looks for flags from the
  // second on.
  options->benchmarkArguments.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Takes the next argument as the value of the current flag and advances `i`, so that the loop
    // does not read it again as a flag. At the end of the line it reports the flag and leaves
    // `target` alone.
    auto value = [&](std::string* target) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "geofind-bench: %s needs a value\n", argument.c_str());
        return false;
      }
      *target = argv[++i];
      return true;
    };
    std::string text;
    if (argument == "--help" || argument == "-h") {
      PrintUsage(stdout);
      return 2;
    } else if (argument == "--sizes") {
      if (!value(&text) || !ParseSizes(text, &options->sizes)) return 1;
      options->sizesGiven = true;
    } else if (argument == "--seed") {
      if (!value(&text)) return 1;
      char* end = nullptr;
      options->seed = std::strtoull(text.c_str(), &end, 10);
      // The whole text must be a number: "12x" stops at the x. The empty text needs its own test,
      // because strtoull then leaves `end` on the terminating null, which looks like a complete
      // parse.
      if (text.empty() || *end != '\0') {
        std::fprintf(stderr, "geofind-bench: bad seed \"%s\"\n", text.c_str());
        return 1;
      }
    } else if (argument == "--work") {
      if (!value(&options->workDir)) return 1;
    } else if (argument == "--large") {
      options->large = true;
    } else if (argument == "--queries") {
      if (!value(&text)) return 1;
      char* end = nullptr;
      const unsigned long count = std::strtoul(text.c_str(), &end, 10);
      // The upper bound also keeps the cast to uint32_t below lossless. A negative text is refused
      // by it too: strtoul turns "-5" into a huge unsigned value, far above ten million.
      if (text.empty() || *end != '\0' || count == 0 || count > 10000000ul) {
        std::fprintf(stderr, "geofind-bench: bad query count \"%s\"\n", text.c_str());
        return 1;
      }
      options->queriesPerSet = static_cast<uint32_t>(count);
    } else if (argument == "--previous") {
      if (!value(&options->previous)) return 1;
    } else if (argument == "--skip-load") {
      options->load = false;
    } else if (argument == "--prepare") {
      options->prepare = true;
    } else if (argument == "--skip-typed") {
      options->typed = false;
    } else if (argument == "--typed-size") {
      if (!value(&text)) return 1;
      options->typedSize = city::ParseSize(text);
      if (options->typedSize == 0) {
        std::fprintf(stderr, "geofind-bench: bad --typed-size \"%s\"\n", text.c_str());
        return 1;
      }
    } else if (argument == "--skip-batch") {
      options->batch = false;
    } else if (argument == "--batch-rows") {
      if (!value(&text)) return 1;
      char* end = nullptr;
      const unsigned long rows = std::strtoul(text.c_str(), &end, 10);
      // Same checks as for --queries. Zero is refused because a batchRows of 0 means that the
      // number of rows is derived from the city's size.
      if (text.empty() || *end != '\0' || rows == 0 || rows > 100000000ul) {
        std::fprintf(stderr, "geofind-bench: bad row count \"%s\"\n", text.c_str());
        return 1;
      }
      options->batchRows = static_cast<uint32_t>(rows);
    } else if (argument == "--batch-segments") {
      if (!value(&text)) return 1;
      options->batchSegments = city::ParseSize(text);
      if (options->batchSegments == 0) {
        std::fprintf(stderr, "geofind-bench: bad size \"%s\"\n", text.c_str());
        return 1;
      }
    } else if (argument.compare(0, 12, "--benchmark_") == 0) {
      // Passed on unread; main lets Google Benchmark judge whether it knows the flag. The 12
      // compared above is the length of "--benchmark_".
      options->benchmarkArguments.push_back(argv[i]);
    } else {
      std::fprintf(stderr, "geofind-bench: unknown argument %s\n", argument.c_str());
      PrintUsage(stderr);
      return 1;
    }
  }
  // Returns before the --large test below, which is about street segments; otherwise the default
  // of 10,000,000 address points would be refused.
  if (options->prepare) {
    // The sizes count address points of the synthetic extracts.
    if (!options->sizesGiven) options->sizes = {1000000, 10000000};
    return 0;
  }
  // The larger sizes go to the end of the default list, which keeps it ascending, and the search
  // keeps a size from being listed twice.
  if (options->large && !options->sizesGiven) {
    for (uint32_t size : {5000000u, 10000000u}) {
      if (std::find(options->sizes.begin(), options->sizes.end(), size) == options->sizes.end()) {
        options->sizes.push_back(size);
      }
    }
  }
  // Tested after the loop over the arguments, so --large may stand before or after --sizes. A size
  // of exactly 2,000,000 still passes without it.
  for (uint32_t size : options->sizes) {
    if (size > kLargestOrdinary && !options->large) {
      std::fprintf(stderr, "geofind-bench: %s segments need --large (several GB of memory)\n",
                   city::SizeName(size).c_str());
      return 1;
    }
  }
  return 0;
}

// Finds per second by "scenario/size" from a former report's table.
std::map<std::string, double> ReadPrevious(const std::string& path) {
  // Stays empty when the file cannot be read or holds no usable row; main then prints the scenario
  // table without its comparison columns.
  std::map<std::string, double> rates;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // "| scenario | size | finds/s | ..."
    std::vector<std::string> cells;
    std::stringstream row(line);
    std::string cell;
    while (std::getline(row, cell, '|')) {
      // Strips the spaces around a cell, so that "| floor | 10k | 5000 | 1.00 |" splits into "",
      // "floor", "10k", "5000" and "1.00". The empty first cell comes from the leading bar.
      const std::size_t first = cell.find_first_not_of(' ');
      const std::size_t last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    // A table row starts with a bar, hence an empty first cell; prose lines and rows too short to
    // hold a rate drop out here.
    if (cells.size() < 4 || !cells[0].empty()) continue;
    char* end = nullptr;
    const double rate = std::strtod(cells[3].c_str(), &end);
    // Drops headings ("finds/s"), separator rows ("---:") and figures with a unit ("1200 ns"),
    // since the whole cell must be a positive number. Rows of other tables can still get through,
    // but their keys start with a size or another figure instead of a scenario, so the lookups in
    // main pass them by.
    if (end == cells[3].c_str() || *end != '\0' || rate <= 0.0) continue;
    rates[cells[1] + "/" + cells[2]] = rate;
  }
  return rates;
}

// Shows progress on standard error and keeps the time per find of every run.
class Collector : public benchmark::ConsoleReporter {
 public:
  // Both streams go to standard error, because standard output carries the report and may be saved
  // for a later --previous.
  Collector() {
    SetOutputStream(&std::cerr);
    SetErrorStream(&std::cerr);
  }
  // Called by Google Benchmark as results come in. The base class prints them first; the loop then
  // stores one time per name, which main reads through perFind.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      // With --benchmark_repetitions the fastest repetition stands for the
      // scenario (Scenarios.cpp adds that statistic).
      const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      // Other aggregates, such as mean, median and standard deviation, would otherwise overwrite
      // the time of the scenario under the same name.
      if (run.run_type == Run::RT_Aggregate && !fastest) continue;
      // run_name leaves out the aggregate's suffix, so a plain run and its "min" share one key,
      // and main can look both up as "scenario/size".
      const std::string name = run.run_name.str();
      // Once the minimum is stored, a plain repetition reported later must not replace it. Without
      // a minimum, the last plain run stays.
      if (!fastest && fromFastest.count(name) != 0) continue;
      if (fastest) fromFastest.insert(name);
      // The adjusted time is per iteration and in the run's own unit, so it is divided by that
      // unit's count per second: 250 ns / 1e9 = 2.5e-7 s.
      secondsPerFind[name] =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  // Seconds by "scenario/size". One Collector serves the runs of all sizes, so the entries add up
  // until the tables are printed.
  std::map<std::string, double> secondsPerFind;

 private:
  std::set<std::string> fromFastest;
};

// The load ratio and the batch scaling, where the GIS host and geofind are
// built; prints their tables. 0, or 1 when a measurement failed.
int RunGisMeasurements(const Options& options) {
#if defined(FIND_BENCH_GIS)
  // Needs at least one size; the defaults and ParseSizes both see to that, as an empty list ends
  // the program earlier.
  const uint32_t largest = *std::max_element(options.sizes.begin(), options.sizes.end());
  if (options.load) {
    // The city lives in this block alone, so its memory is free again before the batch part
    // generates its own.
    const city::City city = city::Generate(largest, options.seed);
    const std::string gpkg = options.workDir + "/city-" + city::SizeName(largest) + ".gpkg";
    std::fprintf(stderr, "geofind-bench: loading %s segments from %s\n",
                 city::SizeName(largest).c_str(), gpkg.c_str());
    std::string error;
    bench::LoadTimes times;
    // The load is measured only when the file was written, and `error` then belongs to whichever
    // of the two steps failed.
    if (!bench::WriteStreetsGeoPackage(city, gpkg, &error) ||
        !bench::MeasureLoad(gpkg, 3, &times, &error)) {
      std::fprintf(stderr, "geofind-bench: %s\n", error.c_str());
      return 1;
    }
    std::remove(gpkg.c_str());
    std::printf("\nLoading %u segments from a GeoPackage (best of 3):\n\n", times.rows);
    std::printf("| loader | GDAL alone | ratio |\n|---:|---:|---:|\n");
    std::printf("| %.2f s | %.2f s | %.2f |\n", times.loader, times.gdal, times.loader / times.gdal);
  }
#if defined(FIND_BENCH_GEOFIND)
  if (options.batch) {
    // A city of at most 100k segments: the point is the threads, and every
    // run loads the table anew.
    const uint32_t size = options.batchSegments != 0 ? options.batchSegments
                                                     : std::min<uint32_t>(largest, 100000);
    const city::City city = city::Generate(size, options.seed);
    const std::string gpkg = options.workDir + "/batch-" + city::SizeName(size) + ".gpkg";
    // Four rows per segment, held between 20,000 and 400,000: 1k segments give 20,000 rows (not
    // 4,000), 10k give 40,000 and 100k give 400,000. A row count from --batch-rows is taken as it
    // is.
    const uint32_t rows = options.batchRows != 0
                              ? options.batchRows
                              : std::min<uint32_t>(400000, std::max<uint32_t>(20000, 4 * size));
    const unsigned cores = geocoder::UsableCores();
    std::fprintf(stderr, "geofind-bench: geofind batch, %u rows on %s segments\n", rows,
                 city::SizeName(size).c_str());
    std::string error;
    std::vector<bench::BatchRun> runs;
    if (!bench::WriteStreetsGeoPackage(city, gpkg, &error) ||
        !bench::MeasureBatchScaling(FIND_BENCH_GEOFIND, city, gpkg, options.workDir, rows, cores,
                                    &runs, &error)) {
      std::fprintf(stderr, "geofind-bench: %s\n", error.c_str());
      return 1;
    }
    std::remove(gpkg.c_str());
    std::printf("\ngeofind batch, %u exact addresses on %s segments (geofind's own batch time, the load left out):\n\n",
                rows, city::SizeName(size).c_str());
    std::printf("| threads | finds/s | speed-up | of linear |\n|---:|---:|---:|---:|\n");
    for (const bench::BatchRun& run : runs) {
      // Measured against the first run, so "of linear" makes sense when that one used a single
      // thread. With 50,000 finds/s on 1 thread and 160,000 on 4, the speed-up is 3.20 and the
      // share of linear 0.80.
      const double speedUp = run.rowsPerSecond / runs.front().rowsPerSecond;
      std::printf("| %u | %.0f | %.2f | %.2f |\n", run.threads, run.rowsPerSecond, speedUp,
                  speedUp / run.threads);
    }
  }
#endif
#if defined(FIND_BENCH_TYPED)
  if (options.typed) {
    // Never larger than the largest size of this run: with --sizes 10k the typed timing uses 10k
    // segments in spite of its default of 100k.
    const uint32_t size = std::min<uint32_t>(largest, options.typedSize);
    const city::City city = city::Generate(size, options.seed);
    const std::string gpkg = options.workDir + "/typed-" + city::SizeName(size) + ".gpkg";
    std::string error;
    const bool measured = bench::WriteStreetsGeoPackage(city, gpkg, &error) &&
                          bench::MeasureTyped(city, gpkg, FIND_BENCH_TYPED, &error);
    // Removed before the result is looked at, so that the file goes away after a failed
    // measurement too.
    std::remove(gpkg.c_str());
    if (!measured) {
      std::fprintf(stderr, "geofind-bench: %s\n", error.c_str());
      return 1;
    }
  }
#endif
#else
  (void)options;
#endif
  return 0;
}

}  // namespace

// Parses the arguments, then either hands over to the prepare benchmark or, size by size, checks
// and times a city, and prints the tables from the collected times at the end. A wrong argument or
// a failed check ends the run with 1 before any table.
int main(int argc, char** argv) {
  Options options;
  const int parsed = ParseArguments(argc, argv, &options);
  // Help was asked for, so it counts as success; an argument error does not.
  if (parsed != 0) return parsed == 2 ? 0 : 1;
  // Every table but the scenarios' gets the former report's figures beside
  // its own when the run ends.
  const bench::PreviousFigures previousFigures(options.previous);
  int benchmarkArgc = static_cast<int>(options.benchmarkArguments.size());
  benchmark::Initialize(&benchmarkArgc, options.benchmarkArguments.data());
  // Initialize has removed the flags it knows and lowered benchmarkArgc, so what remains besides
  // the program's name is a misspelt or unknown flag.
  if (benchmark::ReportUnrecognizedArguments(benchmarkArgc, options.benchmarkArguments.data())) {
    return 1;
  }

  if (options.prepare) {
#if defined(FIND_BENCH_EXTRACT)
    // The extracts take a 32-bit seed, so only the low 32 bits of --seed count here, and they
    // become part of the extract's file name.
    return bench::RunExtractPrepare(options.sizes, static_cast<uint32_t>(options.seed),
                                    options.workDir, FIND_BENCH_GEOFIND);
#else
    std::fprintf(stderr, "geofind-bench: --prepare needs geofind and its prepare built\n");
    return 1;
#endif
  }

  Collector collector;
  struct Memory {
    std::string size;
    double total, vertices;
  };
  std::vector<Memory> memory;
  struct ExactAllocations {
    std::string size;
    double falloc, heap;
    bool heapCounted;
  };
  std::vector<ExactAllocations> exactAllocations;
  std::vector<std::string> sizeNames;
  std::vector<std::string> registered;  // names of the registered scenarios that ran
  // One city at a time: `world` is freed at the end of each pass, which keeps the peak memory near
  // that of the largest size instead of the sum. Within a pass the check comes first, then the
  // memory and allocation figures, then the timing.
  for (uint32_t size : options.sizes) {
    std::fprintf(stderr, "geofind-bench: city of %s segments\n", city::SizeName(size).c_str());
    auto world =
        std::make_unique<bench::World>(size, options.seed, options.workDir, options.queriesPerSet);
    std::string error;
    if (!world->Check(&error)) {
      std::fprintf(stderr, "geofind-bench: check failed at %s: %s\n",
                   city::SizeName(world->segments()).c_str(), error.c_str());
      return 1;
    }
    sizeNames.push_back(city::SizeName(size));
    // Collects the names over all sizes in the order they first appear, each once, as a scenario
    // may be registered at some sizes and not at others.
    for (const std::string& name : world->registeredNames()) {
      if (std::find(registered.begin(), registered.end(), name) == registered.end()) {
        registered.push_back(name);
      }
    }
    memory.push_back(
        {sizeNames.back(), world->tableBytesPerSegment(), world->vertexBytesPerSegment()});
    // The allocations of an exact find: falloc_ (the component's objects,
    // pooled by the platform) and the heap, where this build counts it (its
    // own operator new).
    std::size_t (*heapCounter)() = nullptr;
#if defined(FIND_BENCH_REVERSE)
    heapCounter = &bench::AllocationsOfThisThread;
#endif
    // heapCounted remembers whether there was a counter, since a heap figure of 0.0 could
    // otherwise mean either no allocations or no counting.
    ExactAllocations counted{sizeNames.back(), 0.0, 0.0, heapCounter != nullptr};
    world->CountExactAllocations(heapCounter, &counted.falloc, &counted.heap);
    exactAllocations.push_back(counted);
    world->Register();
#if defined(FIND_BENCH_REVERSE)
    bench::ReverseWorld reverse(size, options.seed);
    if (!reverse.Check(&error)) {
      std::fprintf(stderr, "geofind-bench: reverse check failed at %s: %s\n",
                   sizeNames.back().c_str(), error.c_str());
      return 1;
    }
    reverse.Register(sizeNames.back());
#endif
    benchmark::RunSpecifiedBenchmarks(&collector);
    // The registry is global. Without this the next size would run this size's benchmarks again,
    // after their `world` is gone.
    benchmark::ClearRegisteredBenchmarks();
  }

  // Seconds per find, or 0.0 when that scenario was not timed at that size, for instance because
  // of --benchmark_filter. Callers test for a positive value before they divide by it.
  auto perFind = [&](const std::string& scenario, const std::string& size) {
    auto found = collector.secondsPerFind.find(scenario + "/" + size);
    return found == collector.secondsPerFind.end() ? 0.0 : found->second;
  };
  std::printf("Machine: %ld cores, %ld of them usable by this run (one used per scenario)\n\n",
              sysconf(_SC_NPROCESSORS_ONLN), static_cast<long>(geocoder::UsableCores()));
  const std::map<std::string, double> previous =
      options.previous.empty() ? std::map<std::string, double>() : ReadPrevious(options.previous);
  if (previous.empty()) {
    std::printf("| scenario | size | finds/s | ratio to floor |\n");
    std::printf("|---|---|---:|---:|\n");
  } else {
    std::printf("| scenario | size | finds/s | ratio to floor | previous finds/s | speed-up |\n");
    std::printf("|---|---|---:|---:|---:|---:|\n");
  }
  // Sets the order of the rows: the fixed scenarios, then the registered ones, and the floor last.
  // The growth table below uses the same list.
  std::vector<std::string> rows(bench::kScenarioNames, bench::kScenarioNames + bench::kScenarioCount);
  rows.insert(rows.end(), registered.begin(), registered.end());
  rows.push_back(bench::kFloorName);
  for (const std::string& scenario : rows) {
    for (const std::string& size : sizeNames) {
      const double seconds = perFind(scenario, size);
      if (seconds <= 0.0) continue;
      const double floor = perFind(bench::kFloorName, size);
      // At 500 ns per find and a floor of 100 ns this prints 2000000 finds/s and a ratio of 5.00,
      // so a higher ratio is slower. A ratio of 0.00 means that the floor was not timed.
      std::printf("| %s | %s | %.0f | %.2f |", scenario.c_str(), size.c_str(), 1.0 / seconds,
                  floor > 0.0 ? seconds / floor : 0.0);
      if (!previous.empty()) {
        auto before = previous.find(scenario + "/" + size);
        // Above 1 is faster than before: 2,000,000 finds/s now against 1,600,000 then gives 1.25.
        // A scenario the former report lacks gets two blank cells, which keeps the columns in
        // line.
        if (before != previous.end()) {
          std::printf(" %.0f | %.2f |", before->second, 1.0 / seconds / before->second);
        } else {
          std::printf(" | |");
        }
      }
      std::printf("\n");
    }
  }
  if (sizeNames.size() > 1) {
    std::printf("\nPer-find time at %s over that at %s:\n\n", sizeNames.back().c_str(),
                sizeNames.front().c_str());
    std::printf("| scenario | ratio |\n|---|---:|\n");
    for (const std::string& scenario : rows) {
      // First and last size as listed, not sorted. A ratio of 1.30 means that a find takes 30 %
      // longer in the last city than in the first.
      const double small = perFind(scenario, sizeNames.front());
      const double large = perFind(scenario, sizeNames.back());
      if (small > 0.0 && large > 0.0) {
        std::printf("| %s | %.2f |\n", scenario.c_str(), large / small);
      }
    }
  }
  if (std::find(registered.begin(), registered.end(), "long street address") != registered.end()) {
    std::printf("\nA find on the long street against an exact address on a street of five "
                "blocks:\n\n");
    std::printf("| size | blocks | long street | exact address | ratio |\n"
                "|---|---:|---:|---:|---:|\n");
    for (std::size_t i = 0; i < sizeNames.size(); ++i) {
      const double many = perFind("long street address", sizeNames[i]);
      // The tables from here on take kScenarioNames[0] as the exact address and [1] as the address
      // by region, so reordering that array would change what they compare.
      const double exact = perFind(bench::kScenarioNames[0], sizeNames[i]);
      if (many <= 0.0 || exact <= 0.0) continue;
      // sizeNames[i] belongs to options.sizes[i]: the loop above adds one name per size, and a
      // failed check returns before any table is printed.
      std::printf("| %s | %u | %.0f ns | %.0f ns | %.2f |\n", sizeNames[i].c_str(),
                  city::LongStreetBlocks(options.sizes[i]), many * 1e9, exact * 1e9, many / exact);
    }
  }
  std::printf("\nWhat the refinement adds to an address by region (its time less that of its "
              "queries on the table without regions), against an exact address:\n\n");
  std::printf("| size | by region | unrefined | added | added / exact |\n"
              "|---|---:|---:|---:|---:|\n");
  for (const std::string& size : sizeNames) {
    const double region = perFind(bench::kScenarioNames[1], size);
    const double unrefined = perFind(bench::kUnrefinedName, size);
    const double exact = perFind(bench::kScenarioNames[0], size);
    if (region <= 0.0 || unrefined <= 0.0 || exact <= 0.0) continue;
    // With 900 ns by region, 600 ns unrefined and 500 ns exact, the refinement adds 300 ns, which
    // is 0.60 of an exact find. The difference of two timings can come out slightly negative
    // through noise and is printed as it is.
    std::printf("| %s | %.0f ns | %.0f ns | %.0f ns | %.2f |\n", size.c_str(), region * 1e9,
                unrefined * 1e9, (region - unrefined) * 1e9, (region - unrefined) / exact);
  }
  std::printf("\nMemory of the in-memory street table (heap bytes per segment, key order "
              "built):\n\n");
  std::printf("| size | total | coordinates | beyond coordinates |\n|---|---:|---:|---:|\n");
  for (const Memory& m : memory) {
    std::printf("| %s | %.1f | %.1f | %.1f |\n", m.size.c_str(), m.total, m.vertices,
                m.total - m.vertices);
  }
  std::printf("\nAllocations per exact find (every exact query once more after the check):\n\n");
  std::printf("| size | falloc_ calls | heap allocations |\n|---|---:|---:|\n");
  for (const ExactAllocations& a : exactAllocations) {
    if (a.heapCounted) {
      std::printf("| %s | %.2f | %.2f |\n", a.size.c_str(), a.falloc, a.heap);
    } else {
      std::printf("| %s | %.2f | not counted |\n", a.size.c_str(), a.falloc);
    }
  }
#if defined(FIND_BENCH_REVERSE)
  bench::PrintReverseReport(perFind, sizeNames);
#endif
  // Runs after the scenario tables are out, so a failure here costs only the remaining GIS tables
  // and shows in the exit status.
  int gis = RunGisMeasurements(options);
#if defined(FIND_BENCH_PREPARE)
  // geofind prepare at as many address points as the sizes name.
  if (bench::RunPrepareMeasurement(options.sizes, options.seed) != 0) gis = 1;
#endif
  benchmark::Shutdown();
  return gis;
}
