// geofind batch: a CSV of search texts in, a CSV of results out.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "tools/geofind/BatchPipeline.h"
#include "tools/geofind/Commands.h"
#include "tools/geofind/CommonOptions.h"
#include "tools/geofind/MapSupport.h"
#include "tools/geofind/ReverseOptions.h"

namespace geofind {

namespace {

// The option parser writes straight into these fields, so the object has to live until parsing and
// the callback are over; AddBatchCommand sees to that.
struct BatchOptions {
  CommonOptions common;
  std::string input;
  std::string textColumn;
  std::string regionTextColumn;
  std::string output;
  // 0 means not given, and RunBatchCommand then takes the number of cores. The option itself
  // accepts only 1 to 1024, so a user cannot enter 0.
  unsigned threads = 0;
  std::string map;  // --map FILE.html
  bool reverse = false;
  ReverseOptions reverseOptions;
  // Used only with --reverse, and only as a full pair: x with y, or lon with lat.
  std::string xColumn, yColumn, lonColumn, latColumn;
};

// Finds a column by its exact name; if the header repeats a name, the first one counts. The error
// lists the header, so asking for "street" where it has id and address ends in "no such column
// (the header has id, address)".
std::size_t ColumnIndex(const std::vector<std::string>& header, const std::string& name,
                        const std::string& input, const char* option) {
  auto it = std::find(header.begin(), header.end(), name);
  if (it == header.end()) {
    std::string known;
    for (const std::string& column : header) known += (known.empty() ? "" : ", ") + column;
    throw geocoder::Error(
        geocoder::Error::Kind::kUsage,
        input + ": " + option + " " + name + ": no such column (the header has " + known + ")");
  }
  return static_cast<std::size_t>(it - header.begin());
}

// "\r[#####.....]  42%  12345 rows" on a terminal.
void ShowProgress(uint64_t rows, uint64_t bytes, uint64_t total, bool done) {
  constexpr int kWidth = 30;
  // A total of 0, as with standard input, gives a share of 0 instead of a division by zero. The
  // upper limit keeps the bar within its width.
  const double share = total > 0 ? std::min(1.0, double(bytes) / double(total)) : 0.0;
  // Rounds down: a share of 0.42 gives 12.6 and so 12 marks, and resize fills the other 18 places
  // with dots. A finished run shows a full bar even when the total is unknown.
  const int filled = done ? kWidth : static_cast<int>(share * kWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kWidth, '.');
  // The carriage return redraws the same line. Only the final call ends it, so that the summary
  // starts on a line of its own.
  std::fprintf(stderr, "\r[%s] %3d%%  %llu rows", bar.c_str(),
               done ? 100 : static_cast<int>(share * 100), static_cast<unsigned long long>(rows));
  if (done) std::fputc('\n', stderr);
  std::fflush(stderr);
}

// Runs the batch and returns the exit status. The order matters: input and columns are checked
// first, then the tables are opened, and only then is the output file emptied, so a failure in the
// earlier steps leaves an existing output as it was.
int RunBatchCommand(const BatchOptions& options) {
  // The input first: a wrong input file or column fails fast, before the
  // tables load.
  std::ifstream file;
  std::istream* in = &std::cin;
  std::string inputName = options.input == "-" ? "standard input" : options.input;
  uint64_t inputSize = 0;
  if (options.input != "-") {
    std::error_code error;
    // With an error code the call returns false instead of throwing, so a missing path and a
    // folder both end in the message below.
    if (!std::filesystem::is_regular_file(options.input, error)) {
      throw geocoder::Error(geocoder::Error::Kind::kFileNotFound,
                            options.input + ": no such input file");
    }
    file.open(options.input, std::ios::binary);
    if (!file) {
      throw geocoder::Error(geocoder::Error::Kind::kFileNotFound,
                            options.input + ": input cannot be read");
    }
    inputSize = std::filesystem::file_size(options.input, error);
    in = &file;
  }
  // Reads the header here and is later handed to RunBatch, which carries on with the first data
  // row. It reads from the stream declared above, which therefore has to stay open until the batch
  // is done.
  CsvReader reader(*in);
  CsvRecord header;
  if (!reader.Next(&header)) {
    throw geocoder::Error(geocoder::Error::Kind::kInput, inputName + ": empty, no header line");
  }
  if (!header.error.empty()) {
    throw geocoder::Error(geocoder::Error::Kind::kInput, inputName + ": header: " + header.error);
  }
  BatchConfig config;
  config.inputName = inputName;
  if (options.reverse) {
    const bool planar = !options.xColumn.empty() || !options.yColumn.empty();
    const bool lonlat = !options.lonColumn.empty() || !options.latColumn.empty();
    // The two flags are equal when both pairs or neither were given. The other two tests catch
    // half a pair: --x-column alone makes planar true but leaves yColumn empty.
    if (planar == lonlat || (planar && (options.xColumn.empty() || options.yColumn.empty())) ||
        (lonlat && (options.lonColumn.empty() || options.latColumn.empty()))) {
      throw geocoder::Error(geocoder::Error::Kind::kUsage,
                            "batch --reverse: give --x-column and --y-column, or --lon-column and "
                            "--lat-column");
    }
    ReverseBatch batch;
    // The zeros only fill the place of the point; this request carries the settings shared by the
    // rows, whose coordinates come from the two columns found below.
    batch.request = options.reverseOptions.Request(0.0, 0.0);
    // Longitude and latitude columns force this on. With x and y columns the setting from the
    // reverse options stands.
    batch.request.lonlat = batch.request.lonlat || lonlat;
    // Longitude takes the x place and latitude the y place, so the batch needs only one pair of
    // columns.
    batch.xColumn = ColumnIndex(header.fields, planar ? options.xColumn : options.lonColumn,
                                inputName, planar ? "--x-column" : "--lon-column");
    batch.yColumn = ColumnIndex(header.fields, planar ? options.yColumn : options.latColumn,
                                inputName, planar ? "--y-column" : "--lat-column");
    config.reverse = batch;
  } else if (options.textColumn.empty()) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "batch: --text-column is required (or --reverse with point columns)");
  } else {
    config.textColumn =
        ColumnIndex(header.fields, options.textColumn, inputName, "--text-column");
  }
  // A region text column is ignored with --reverse, and its name is then not checked against the
  // header either.
  if (!options.regionTextColumn.empty() && !options.reverse) {
    config.regionColumn =
        ColumnIndex(header.fields, options.regionTextColumn, inputName, "--region-text-column");
  }
  // hardware_concurrency may return 0 when the number is unknown, so at least one thread is
  // ensured.
  config.threads =
      options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  // Only for a terminal: in a log file the redrawn lines would pile up.
  if (isatty(STDERR_FILENO)) {
    config.onProgress = [inputSize](uint64_t rows, uint64_t bytes, bool done) {
      ShowProgress(rows, bytes, inputSize, done);
    };
  }

  std::unique_ptr<geocoder::Locator> locator = OpenLocator(options.common);
  std::ofstream outputFile;
  std::ostream* out = &std::cout;
  if (!options.output.empty() && options.output != "-") {
    // Writing over the input would destroy the rows still to be read.
    std::error_code same;
    // Compares the files themselves and not the spelling of the paths, so a link to the input is
    // caught too. An output that does not exist yet sets the error code and gives false. This has
    // to come before the open below, which truncates.
    if (options.input != "-" && std::filesystem::equivalent(options.input, options.output, same)) {
      throw geocoder::Error(geocoder::Error::Kind::kUsage,
                            options.output + ": --output is the input file");
    }
    outputFile.open(options.output, std::ios::binary | std::ios::trunc);
    if (!outputFile) {
      throw geocoder::Error(geocoder::Error::Kind::kFileNotFound,
                            options.output + ": output cannot be written");
    }
    out = &outputFile;
  }
  std::unique_ptr<BatchMapOutput> map;
  if (!options.map.empty()) {
    map = std::make_unique<BatchMapOutput>(*locator, options.map, inputName);
    // Captures the pointer by reference, so map has to outlive the RunBatch call.
    config.onRow = [&map](const BatchRowResult& row) {
      map->Add(row.result.found, row.result.locationResult, row.result.point);
    };
  }
  const BatchSummary summary = RunBatch(*locator, header.fields, reader, *out, std::cerr, config);
  if (map) map->Write();
  if (outputFile.is_open()) {
    // Closing writes out what is still buffered, so a full disk may show only here. Testing the
    // stream after close also catches writes that failed earlier.
    outputFile.close();
    if (!outputFile) {
      throw geocoder::Error(geocoder::Error::Kind::kInput,
                            options.output + ": output cannot be written");
    }
  }
  const double rate = summary.seconds > 0 ? double(summary.rows) / summary.seconds : 0.0;
  // Goes to standard error, since standard output may be carrying the CSV. The share is guarded
  // against an input with no rows.
  std::fprintf(
      stderr, "geofind: batch: %llu rows, %llu found (%.1f%%), %llu bad, %.2f s (%.0f rows/s)\n",
      static_cast<unsigned long long>(summary.rows), static_cast<unsigned long long>(summary.found),
      summary.rows > 0 ? 100.0 * double(summary.found) / double(summary.rows) : 0.0,
      static_cast<unsigned long long>(summary.bad), summary.seconds, rate);
  // Only bad rows change the status; rows that were read properly but not found do not.
  return summary.bad > 0 ? kExitNotFound : kExitFound;
}

}  // namespace

// The options are shared with the callback, whose copy of the pointer keeps them alive after this
// function returns. The parser holds references to the fields, so a plain local would be gone by
// the time it fills them.
void AddBatchCommand(CLI::App& app) {
  auto options = std::make_shared<BatchOptions>();
  CLI::App* command = app.add_subcommand(
      "batch",
      "Geocode every row of a CSV file; writes the input columns plus found, code, nameResult,\n"
      "locationResult, regionResult, x, y, lon, lat, fid and name (exit 0; 1 when rows were bad)");
  AddTableOptions(*command, options->common);
  AddSettingOptions(*command, options->common);
  command
      ->add_option("--input", options->input, "CSV file of the search texts (- for standard input)")
      ->required();
  // Not marked as required, because --reverse does without it; RunBatchCommand refuses a run that
  // has neither.
  command->add_option("--text-column", options->textColumn, "input column of the search texts");
  command->add_flag("--reverse", options->reverse,
                    "look up the address at each row's point (--x-column and --y-column, or\n"
                    "--lon-column and --lat-column); writes found, method, address, street, number,\n"
                    "side, distance, region, fid and reason");
  command->add_option("--x-column", options->xColumn, "input column of the points' x (--reverse)");
  command->add_option("--y-column", options->yColumn, "input column of the points' y (--reverse)");
  command->add_option("--lon-column", options->lonColumn,
                      "input column of the points' WGS 84 longitude (--reverse)");
  command->add_option("--lat-column", options->latColumn,
                      "input column of the points' WGS 84 latitude (--reverse)");
  AddReverseOptions(*command, options->reverseOptions);
  command->add_option("--region-text-column", options->regionTextColumn,
                      "input column of the region texts");
  command->add_option("--output", options->output, "CSV file to write (default: standard output)");
  command->add_option("--map", options->map,
                      "also draw every result on one web page (FILE.html), coloured by outcome");
  command->add_option("--threads", options->threads, "worker threads (default: all cores)")
      ->check(CLI::Range(1u, 1024u));
  // Runs once the command line has been parsed, when the fields hold their final values.
  command->callback([options] { ExitWith(RunBatchCommand(*options)); });
}

}  // namespace geofind
