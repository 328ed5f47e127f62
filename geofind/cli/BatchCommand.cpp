// geofind batch: a CSV of search texts in, a CSV of results out.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "geofind/session/UsableCores.h"
#include "geofind/cli/AtomicOutput.h"
#include "geofind/cli/BatchFeatureOutput.h"
#include "geofind/cli/BatchPipeline.h"
#include "geofind/cli/BatchProgress.h"
#include "geofind/cli/BatchResume.h"
#include "geofind/cli/OneLine.h"
#include "geofind/cli/Interrupt.h"
#include "geofind/cli/LayerCsvInput.h"
#include "geofind/cli/PathGuard.h"
#include "geofind/cli/Commands.h"
#include "geofind/cli/CommonOptions.h"
#include "geofind/cli/MapSupport.h"
#include "geofind/cli/ReverseOptions.h"

namespace geofind {

namespace {

struct BatchOptions {
  CommonOptions common;
  std::string input;
  std::string inputLayer;  // --input-layer, of a GIS --input
  std::string delimiter;   // --delimiter; empty: found on the header line
  std::string textColumn;
  std::string regionTextColumn;
  std::string output;
  std::string format;     // --format; empty: by the output's extension
  std::string outputCrs;  // --output-crs
  bool noReason = false;  // --no-reason
  unsigned threads = 0;
  std::string map;  // --map FILE.html
  bool resume = false;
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

// A header that names a column twice leaves it open which one is meant,
// and its output would hold two columns of that name.
void CheckDistinctColumns(const std::vector<std::string>& header, const std::string& input) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (header[i] != header[j]) continue;
      throw geocoder::Error(geocoder::Error::Kind::kInput,
                            input + ": the header names column \"" + header[i] + "\" twice (" +
                                std::to_string(j + 1) + " and " + std::to_string(i + 1) + ")");
    }
  }
}

// A file descriptor closed when the command ends.
struct ClosedAtEnd {
  int fd = -1;
  ClosedAtEnd() = default;
  ClosedAtEnd(const ClosedAtEnd&) = delete;
  ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;
  ~ClosedAtEnd() {
    if (fd >= 0) close(fd);
  }
};

// The extensions of GIS files GDAL reads; any other file is taken as a
// GIS file when GDAL knows it by its content (and not as a CSV).
bool IsGisInput(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".csv" || extension == ".tsv" || extension == ".txt") return false;
  for (const char* gis : {".gpkg", ".shp", ".geojson", ".json", ".fgb", ".parquet",
                          ".geoparquet", ".sqlite", ".gml", ".kml", ".dbf", ".tab"}) {
    if (extension == gis) return true;
  }
  return gis::IsNonCsvVectorSource(path);
}

// --delimiter: one character, or tab as "\t" or "tab"; empty: sniffed.
char Delimiter(const std::string& given) {
  if (given.empty()) return CsvReader::kSniff;
  if (given == "\\t" || given == "tab" || given == "TAB") return '\t';
  if (given.size() != 1 || given == "\"" || given == "\n" || given == "\r") {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "--delimiter " + given +
                              ": one character (, ; | or tab as \\t), not a quote or line end");
  }
  return given[0];
}

std::string RowsWritten(uint64_t rows, const AtomicOutput& output) {
  return std::to_string(rows) + " rows written to " + OneLine(output.writtenPath());
}

int RunBatchCommand(const BatchOptions& options) {
  const bool toFile = !options.output.empty() && options.output != "-";
  const std::string driver = BatchOutputDriver(options.output, options.format);
  if (driver != "CSV" && options.resume) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "--resume continues a CSV output; a GIS file is written whole or not "
                          "at all");
  }
  if (driver == "CSV" && !options.outputCrs.empty()) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "--output-crs applies to GIS output (.gpkg, .geojson, .fgb, ...); the "
                          "CSV keeps the table's x, y and WGS 84 lon, lat");
  }
  if (options.resume && options.reverse) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "--resume continues forward batches; run batch --reverse again");
  }
  if (options.resume && !toFile) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "--resume continues the partial file of --output FILE; give --output");
  }
  // Nothing is opened for writing before every written path is known to
  // be no input and no other output.
  PathGuard guard;
  guard.Read(options.input, "the input file");
  GuardSources(options.common, &guard);
  guard.Write(options.output, "--output");
  if (toFile) guard.Write(AtomicOutput::PartialPath(options.output), "the partial file of --output");
  guard.Write(options.map, "--map");
  guard.Check();

  // The input next: a wrong input file or column fails fast, before the
  // tables load.
  int inputFd = STDIN_FILENO;
  std::string inputName = options.input == "-" ? "standard input" : options.input;
  uint64_t inputSize = 0;
  ClosedAtEnd inputFile;
  if (options.input != "-") {
    std::error_code error;
    if (!std::filesystem::exists(options.input, error)) {
      throw geocoder::Error(geocoder::Error::Kind::kFileNotFound,
                            options.input + ": no such input file");
    }
    if (std::filesystem::is_directory(options.input, error)) {
      throw geocoder::Error(geocoder::Error::Kind::kUsage,
                            options.input + ": the input is a folder, not a CSV file");
    }
    // A FIFO without a writer would keep the batch waiting for ever; a pipe
    // comes in on standard input.
    if (!std::filesystem::is_regular_file(options.input, error)) {
      throw geocoder::Error(geocoder::Error::Kind::kUsage,
                            options.input + ": the input is no regular file (give a pipe as "
                                            "--input - on standard input)");
    }
    inputFd = open(options.input.c_str(), O_RDONLY | O_CLOEXEC);
    if (inputFd < 0) {
      throw geocoder::Error(geocoder::Error::Kind::kFileNotFound,
                            options.input + ": input cannot be read (" + std::strerror(errno) +
                                ")");
    }
    inputFile.fd = inputFd;
    inputSize = std::filesystem::file_size(options.input, error);
  }
  // A GIS file (GeoPackage, Shapefile, GeoJSON, FlatGeobuf, ...) is read
  // through GDAL as the CSV of its fields; a CSV is read as it stands. A
  // reverse batch given no point columns looks up the features' points,
  // read as two more columns.
  const bool pointColumns = !options.xColumn.empty() || !options.yColumn.empty() ||
                            !options.lonColumn.empty() || !options.latColumn.empty();
  std::string xColumn = options.xColumn, yColumn = options.yColumn;
  std::string lonColumn = options.lonColumn, latColumn = options.latColumn;
  std::unique_ptr<LayerCsvInput> layerInput;
  if (options.input != "-" && IsGisInput(options.input)) {
    if (!options.delimiter.empty()) {
      throw geocoder::Error(geocoder::Error::Kind::kUsage,
                            options.input + ": --delimiter is for CSV input, not a GIS file");
    }
    const bool withPoint = options.reverse && !pointColumns;
    layerInput = std::make_unique<LayerCsvInput>(options.input, options.inputLayer, withPoint);
    inputSize = 0;  // progress by rows: the CSV made of it has no size
    if (withPoint) {
      const std::vector<std::string>& names = layerInput->rows().fieldNames();
      std::string& first = layerInput->rows().pointIsLonLat() ? lonColumn : xColumn;
      std::string& second = layerInput->rows().pointIsLonLat() ? latColumn : yColumn;
      first = names[names.size() - 2];
      second = names.back();
    }
  } else if (!options.inputLayer.empty()) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          inputName + ": --input-layer is for a GIS file; a CSV has one table");
  }
  const char delimiter = Delimiter(options.delimiter);
  InterruptibleInput inputBuffer(inputFd);
  std::istream in(layerInput ? static_cast<std::streambuf*>(layerInput.get()) : &inputBuffer);
  CsvReader reader(in, CsvReader::kMaxRecordBytes, layerInput ? ',' : delimiter);
  CsvRecord header;
  bool any = false;
  try {
    any = reader.Next(&header);
  } catch (const std::runtime_error& error) {
    throw geocoder::Error(geocoder::Error::Kind::kInput, inputName + ": " + error.what());
  }
  if (!any) {
    throw geocoder::Error(geocoder::Error::Kind::kInput, inputName + ": empty, no header line");
  }
  if (!header.error.empty()) {
    throw geocoder::Error(geocoder::Error::Kind::kInput, inputName + ": header: " + header.error);
  }
  CheckDistinctColumns(header.fields, inputName);
  BatchConfig config;
  config.inputName = inputName;
  // An option of the other kind of batch would be ignored without a word.
  if (!options.reverse && pointColumns) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "batch: --x-column, --y-column, --lon-column and --lat-column are for "
                          "batch --reverse");
  }
  if (options.reverse && (!options.textColumn.empty() || !options.regionTextColumn.empty())) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "batch --reverse looks up points: --text-column and "
                          "--region-text-column are for a forward batch");
  }
  if (options.reverse) {
    const bool planar = !xColumn.empty() || !yColumn.empty();
    const bool lonlat = !lonColumn.empty() || !latColumn.empty();
    if (planar == lonlat || (planar && (xColumn.empty() || yColumn.empty())) ||
        (lonlat && (lonColumn.empty() || latColumn.empty()))) {
      throw geocoder::Error(geocoder::Error::Kind::kUsage,
                            "batch --reverse: give --x-column and --y-column, or --lon-column and "
                            "--lat-column (a GIS --input needs neither: its points are taken)");
    }
    ReverseBatch batch;
    batch.request = options.reverseOptions.Request(0.0, 0.0);
    batch.request.lonlat = batch.request.lonlat || lonlat;
    batch.xColumn = ColumnIndex(header.fields, planar ? xColumn : lonColumn, inputName,
                                planar ? "--x-column" : "--lon-column");
    batch.yColumn = ColumnIndex(header.fields, planar ? yColumn : latColumn, inputName,
                                planar ? "--y-column" : "--lat-column");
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
      options.threads != 0 ? options.threads : geocoder::UsableCores();
  if (isatty(STDERR_FILENO)) {
    const auto start = std::chrono::steady_clock::now();
    config.onProgress = [inputSize, start](uint64_t rows, uint64_t bytes, bool done) {
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ShowProgress(rows, bytes, inputSize, seconds, done);
    };
  }
  config.stopRequested = [] { return InterruptWatch::Caught() != 0; };

  std::unique_ptr<geocoder::Locator> locator = OpenLocator(options.common);
  if (config.reverse && config.reverse->request.lonlat && !locator->table().crs.HasCrs()) {
    // Every row would fail alike: the table, not a row, is at fault.
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          options.common.table +
                              ": the table has no coordinate system, so the longitude and "
                              "latitude of --lon-column and --lat-column cannot be placed on it");
  }
  std::unique_ptr<BatchMapOutput> map;
  if (!options.map.empty()) {
    map = std::make_unique<BatchMapOutput>(*locator, options.map, inputName);
  }
  // A GIS file takes the rows as features; the CSV lines go nowhere.
  std::unique_ptr<BatchFeatureOutput> features;
  if (driver != "CSV") {
    features = std::make_unique<BatchFeatureOutput>(*locator, header.fields, options.output,
                                                    driver, options.outputCrs,
                                                    options.reverse);
  }
  if (map || features) {
    config.keepFields = features != nullptr;
    config.onRow = [&map, &features](const BatchRowResult& row) {
      if (map) map->Add(row);
      if (features) features->Add(row);
    };
  }
  ResumePoint resumed;
  if (options.resume) {
    const std::string partial = AtomicOutput::PartialPath(options.output);
    try {
      resumed = ReadPartial(partial,
                            BatchHeaderLine(header.fields, false, locator->addressPoints() != nullptr),
                            header.fields.size(), reader,
                            inputName, config.onRow);
    } catch (const geocoder::Error&) {
      throw;
    } catch (const std::runtime_error& error) {
      throw geocoder::Error(geocoder::Error::Kind::kInput,
                            partial + ": --resume: " + error.what());
    }
    CheckPartialTail(resumed, partial, *locator, header.fields, config, reader.delimiter());
    config.writeHeader = false;
  }
  // From here on Ctrl-C stops the batch after its last whole chunk (while
  // the tables load it ends the process, which has written nothing yet).
  InterruptWatch interrupts;
  DiscardingBuffer discard;
  std::unique_ptr<AtomicOutput> csv;
  std::unique_ptr<AtomicOutputBuffer> buffer;
  if (!features) {
    csv = std::make_unique<AtomicOutput>(toFile ? options.output : "-",
                                         AtomicOutput::Side::kPartial, options.resume,
                                         resumed.bytes);
    buffer = std::make_unique<AtomicOutputBuffer>(*csv);
  }
  std::ostream out(features ? static_cast<std::streambuf*>(&discard) : buffer.get());
  BatchSummary summary = RunBatch(*locator, header.fields, reader, out, std::cerr, config);
  const uint64_t rows = resumed.rows + summary.rows;
  const uint64_t kept = resumed.bytes + summary.bytesWritten;
  if (features && (!summary.failure.empty() || summary.interrupted)) {
    // The GIS file was written under a temporary name; it goes with the
    // writer, and nothing takes the target's place.
    features.reset();
    if (summary.interrupted) {
      std::fprintf(stderr, "geofind: batch: interrupted by %s: %s not written\n",
                   InterruptWatch::Caught() == SIGINT ? "SIGINT" : "SIGTERM",
                   options.output.c_str());
      std::fflush(stderr);
      return 128 + InterruptWatch::Caught();
    }
    throw geocoder::Error(geocoder::Error::Kind::kInput,
                          summary.failure + "; " + options.output + " not written");
  }
  if (!features && (!summary.failure.empty() || summary.interrupted)) {
    AtomicOutput& output = *csv;
    // Only whole rows stay in the partial file: cut back what a failed
    // write left half done.
    output.Abandon(kept);
    std::string why = summary.failure;
    if (buffer->error()) {
      try {
        std::rethrow_exception(buffer->error());
      } catch (const std::exception& error) {
        why = error.what();
      }
    }
    // A reverse batch is run again, not resumed.
    const std::string resume =
        output.direct() || options.reverse ? "" : "; geofind batch --resume continues it";
    if (summary.interrupted) {
      std::fprintf(stderr, "geofind: batch: interrupted by %s: %s%s\n",
                   InterruptWatch::Caught() == SIGINT ? "SIGINT" : "SIGTERM",
                   RowsWritten(rows, output).c_str(), resume.c_str());
      std::fflush(stderr);
      return 128 + InterruptWatch::Caught();
    }
    throw geocoder::Error(geocoder::Error::Kind::kInput,
                          why + "; " + RowsWritten(rows, output) + resume);
  }
  // The page first, then the rows: each whole before it takes its place.
  std::unique_ptr<AtomicOutput> page = map ? map->Write() : nullptr;
  if (features) {
    features->Commit();
    if (features->rowsLeftOut() > 0) {
      std::fprintf(stderr,
                   "geofind: warning: %s: %s keeps no feature without a point: the %llu rows "
                   "that found nothing are not in it (.gpkg or .geojson keep every row)\n",
                   options.output.c_str(), driver.c_str(),
                   static_cast<unsigned long long>(features->rowsLeftOut()));
    }
  } else {
    try {
      csv->Commit();
    } catch (const geocoder::Error& error) {
      throw geocoder::Error(geocoder::Error::Kind::kInput,
                            std::string(error.what()) + "; " + RowsWritten(rows, *csv));
    }
  }
  if (page) page->Commit();
  summary.rows = rows;
  summary.found += resumed.found;
  summary.bad += resumed.bad;
  const double rate = summary.seconds > 0 ? double(summary.rows - resumed.rows) / summary.seconds
                                          : 0.0;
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
      "Geocode every row of a CSV or GIS file; writes the input columns plus found, code, nameResult,\n"
      "locationResult, regionResult, x, y, lon, lat, fid and name (exit 0; 1 when rows were bad)");
  AddSearchOptions(*command, options->common);
  command
      ->add_option("--input", options->input,
                   "CSV file of the search texts (- for standard input), or any GIS file GDAL\n"
                   "reads (.gpkg, .shp, .geojson, .fgb, ...): its fields are the columns")
      ->required();
  command->add_option("--input-layer", options->inputLayer,
                      "layer of a GIS --input (default: the first)");
  command->add_option("--delimiter", options->delimiter,
                      "field delimiter of the CSV input: , ; | or \\t (default: the one the "
                      "header line uses)");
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
                      "file to write (default: CSV on standard output); .csv, .gpkg, .geojson "
                      "(WGS 84), .fgb, .shp or .parquet choose the format");
  command->add_option("--format", options->format,
                      "output format: csv, gpkg, geojson, fgb, shp, parquet (where this GDAL has "
                      "it) "
                      "or a GDAL vector driver (default: by the --output extension, else csv)");
  command->add_option("--output-crs", options->outputCrs,
                      "coordinate system of GIS output points (EPSG:4326, ...; default: the "
                      "table's, WGS 84 for GeoJSON)");
  command->add_flag("--no-reason", options->noReason,
                    "leave the reason column empty: faster where most rows are not found");
  command->add_option("--map", options->map,
                      "also draw every result on one web page (FILE.html), coloured by outcome");
  command->add_option("--threads", options->threads, "worker threads (default: the cores this process may use)")
      ->check(CLI::Range(1u, 1024u));
  command->add_flag("--resume", options->resume,
                    "continue an interrupted batch from its partial file (FILE.partial of "
                    "--output FILE), with the same input and options");
  command->callback([options] { ExitWith(RunBatchCommand(*options)); });
}

}  // namespace geofind
