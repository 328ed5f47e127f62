// geofind batch: a CSV of search texts in, a CSV of results out.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "tools/geofind/BatchFeatureOutput.h"
#include "tools/geofind/BatchPipeline.h"
#include "tools/geofind/BatchProgress.h"
#include "tools/geofind/Commands.h"
#include "tools/geofind/CommonOptions.h"
#include "tools/geofind/MapSupport.h"
#include "tools/geofind/ReverseOptions.h"

namespace geofind {

namespace {

struct BatchOptions {
  CommonOptions common;
  std::string input;
  std::string textColumn;
  std::string regionTextColumn;
  std::string output;
  std::string format;     // --format; empty: by the output's extension
  std::string outputCrs;  // --output-crs
  unsigned threads = 0;
  bool noReason = false;  // --no-reason
  std::string map;  // --map FILE.html
  bool reverse = false;
  ReverseOptions reverseOptions;
  std::string xColumn, yColumn, lonColumn, latColumn;
};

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

// A stream that takes everything and keeps nothing: the CSV lines of a
// batch whose rows go to a GIS file.
class DiscardingBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

void ShowProgress(uint64_t rows, uint64_t bytes, uint64_t total, double seconds, bool done) {
  std::fputs(ProgressLine(rows, bytes, total, seconds, done).c_str(), stderr);
  std::fflush(stderr);
}

int RunBatchCommand(const BatchOptions& options) {
  // The input first: a wrong input file or column fails fast, before the
  // tables load.
  std::ifstream file;
  std::istream* in = &std::cin;
  std::string inputName = options.input == "-" ? "standard input" : options.input;
  uint64_t inputSize = 0;
  if (options.input != "-") {
    std::error_code error;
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
    if (planar == lonlat || (planar && (options.xColumn.empty() || options.yColumn.empty())) ||
        (lonlat && (options.lonColumn.empty() || options.latColumn.empty()))) {
      throw geocoder::Error(geocoder::Error::Kind::kUsage,
                            "batch --reverse: give --x-column and --y-column, or --lon-column and "
                            "--lat-column");
    }
    ReverseBatch batch;
    batch.request = options.reverseOptions.Request(0.0, 0.0);
    batch.request.lonlat = batch.request.lonlat || lonlat;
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
  if (!options.regionTextColumn.empty() && !options.reverse) {
    config.regionColumn =
        ColumnIndex(header.fields, options.regionTextColumn, inputName, "--region-text-column");
  }
  config.withReasons = !options.noReason;
  config.threads =
      options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  if (isatty(STDERR_FILENO)) {
    const auto start = std::chrono::steady_clock::now();
    config.onProgress = [inputSize, start](uint64_t rows, uint64_t bytes, bool done) {
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ShowProgress(rows, bytes, inputSize, seconds, done);
    };
  }
  const std::string driver = BatchOutputDriver(options.output, options.format);
  if (driver != "CSV" && options.reverse) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          options.output + ": batch --reverse writes CSV only (give a .csv file)");
  }
  if (driver == "CSV" && !options.outputCrs.empty()) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "--output-crs applies to GIS output (.gpkg, .geojson, .fgb, ...); the "
                          "CSV keeps the table's x, y and WGS 84 lon, lat");
  }

  std::unique_ptr<geocoder::Locator> locator = OpenLocator(options.common);
  // Writing over the input would destroy the rows still to be read.
  const bool toFile = !options.output.empty() && options.output != "-";
  std::error_code same;
  if (toFile && options.input != "-" && std::filesystem::exists(options.output, same) &&
      std::filesystem::equivalent(options.input, options.output, same)) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          options.output + ": --output is the input file");
  }
  std::ofstream outputFile;
  std::ostream* out = &std::cout;
  DiscardingBuffer discard;
  std::ostream discarded(&discard);
  std::unique_ptr<BatchFeatureOutput> features;
  if (driver != "CSV") {
    features = std::make_unique<BatchFeatureOutput>(*locator, header.fields, options.output,
                                                    driver, options.outputCrs);
    out = &discarded;
  } else if (toFile) {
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
  }
  if (map || features) {
    config.keepFields = features != nullptr;
    config.onRow = [&map, &features](const BatchRowResult& row) {
      if (map) map->Add(row);
      if (features) features->Add(row);
    };
  }
  const BatchSummary summary = RunBatch(*locator, header.fields, reader, *out, std::cerr, config);
  if (features) {
    features->Commit();
    if (features->rowsLeftOut() > 0) {
      std::fprintf(stderr,
                   "geofind: warning: %s: %s keeps no feature without a point: the %llu rows "
                   "that found nothing are not in it (.gpkg or .geojson keep every row)\n",
                   options.output.c_str(), driver.c_str(),
                   static_cast<unsigned long long>(features->rowsLeftOut()));
    }
  }
  if (map) map->Write();
  if (outputFile.is_open()) {
    outputFile.close();
    if (!outputFile) {
      throw geocoder::Error(geocoder::Error::Kind::kInput,
                            options.output + ": output cannot be written");
    }
  }
  const double rate = summary.seconds > 0 ? double(summary.rows) / summary.seconds : 0.0;
  std::fprintf(
      stderr, "geofind: batch: %llu rows, %llu found (%.1f%%), %llu bad, %.2f s (%.0f rows/s)\n",
      static_cast<unsigned long long>(summary.rows), static_cast<unsigned long long>(summary.found),
      summary.rows > 0 ? 100.0 * double(summary.found) / double(summary.rows) : 0.0,
      static_cast<unsigned long long>(summary.bad), summary.seconds, rate);
  if (summary.padded > 0) {
    std::fprintf(stderr,
                 "geofind: batch: %llu rows had fewer fields than the header; the missing "
                 "trailing fields were read as empty\n",
                 static_cast<unsigned long long>(summary.padded));
  }
  return summary.bad > 0 ? kExitNotFound : kExitFound;
}

}  // namespace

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
  command->add_option("--output", options->output,
                      "file to write (default: CSV on standard output); .csv, .gpkg, .geojson, "
                      ".fgb or .parquet choose the format");
  command->add_option("--format", options->format,
                      "output format: csv, gpkg, geojson, fgb, parquet (where this GDAL has it) "
                      "or a GDAL vector driver (default: by the --output extension, else csv)");
  command->add_option("--output-crs", options->outputCrs,
                      "coordinate system of GIS output points (EPSG:4326, ...; default: the "
                      "table's)");
  command->add_option("--map", options->map,
                      "also draw every result on one web page (FILE.html), coloured by outcome");
  command->add_flag("--no-reason", options->noReason,
                    "leave the reason column empty: faster where most rows are not found");
  command->add_option("--threads", options->threads, "worker threads (default: all cores)")
      ->check(CLI::Range(1u, 1024u));
  command->callback([options] { ExitWith(RunBatchCommand(*options)); });
}

}  // namespace geofind
