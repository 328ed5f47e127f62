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

// The option pairs that cannot go together, refused before anything is
// opened.
void CheckOutputOptions(const BatchOptions& options, const std::string& driver, bool toFile) {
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
}

// Nothing is opened for writing before every written path is known to be
// no input and no other output.
void GuardPaths(const BatchOptions& options, bool toFile) {
  PathGuard guard;
  guard.Read(options.input, "the input file");
  GuardSources(options.common, &guard);
  guard.Write(options.output, "--output");
  if (toFile) guard.Write(AtomicOutput::PartialPath(options.output), "the partial file of --output");
  guard.Write(options.map, "--map");
  guard.Check();
}

// The input file opened for reading (standard input for "-").
struct InputFile {
  int fd = STDIN_FILENO;
  std::string name;   // for messages
  uint64_t size = 0;  // bytes, for progress; 0: unknown
  ClosedAtEnd closer;
};

void OpenInputFile(const std::string& input, InputFile* file) {
  file->name = input == "-" ? "standard input" : input;
  if (input == "-") return;
  std::error_code error;
  if (!std::filesystem::exists(input, error)) {
    throw geocoder::Error(geocoder::Error::Kind::kFileNotFound, input + ": no such input file");
  }
  if (std::filesystem::is_directory(input, error)) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          input + ": the input is a folder, not a CSV file");
  }
  // A FIFO without a writer would keep the batch waiting for ever; a pipe
  // comes in on standard input.
  if (!std::filesystem::is_regular_file(input, error)) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          input + ": the input is no regular file (give a pipe as "
                                  "--input - on standard input)");
  }
  file->fd = open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (file->fd < 0) {
    throw geocoder::Error(geocoder::Error::Kind::kFileNotFound,
                          input + ": input cannot be read (" + std::strerror(errno) + ")");
  }
  file->closer.fd = file->fd;
  file->size = std::filesystem::file_size(input, error);
}

// The columns of a reverse batch's points, as given or as a GIS input's
// own points are read.
struct PointColumns {
  std::string x, y, lon, lat;
  bool Given() const { return !x.empty() || !y.empty() || !lon.empty() || !lat.empty(); }
};

// A GIS file (GeoPackage, Shapefile, GeoJSON, FlatGeobuf, ...) is read
// through GDAL as the CSV of its fields; a CSV is read as it stands (null).
// A reverse batch given no point columns looks up the features' points,
// read as two more columns.
std::unique_ptr<LayerCsvInput> OpenLayerInput(const BatchOptions& options, InputFile* file,
                                              PointColumns* points) {
  if (options.input == "-" || !IsGisInput(options.input)) {
    if (!options.inputLayer.empty()) {
      throw geocoder::Error(geocoder::Error::Kind::kUsage,
                            file->name + ": --input-layer is for a GIS file; a CSV has one table");
    }
    return nullptr;
  }
  if (!options.delimiter.empty()) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          options.input + ": --delimiter is for CSV input, not a GIS file");
  }
  const bool withPoint = options.reverse && !points->Given();
  auto layerInput = std::make_unique<LayerCsvInput>(options.input, options.inputLayer, withPoint);
  file->size = 0;  // progress by rows: the CSV made of it has no size
  if (withPoint) {
    const std::vector<std::string>& names = layerInput->rows().fieldNames();
    const bool lonlat = layerInput->rows().pointIsLonLat();
    (lonlat ? points->lon : points->x) = names[names.size() - 2];
    (lonlat ? points->lat : points->y) = names.back();
  }
  return layerInput;
}

CsvRecord ReadHeader(CsvReader& reader, const std::string& inputName) {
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
  return header;
}

// The header's columns the batch reads: the points of a reverse batch, or
// the text (and region text) of a forward one.
void ChooseColumns(const BatchOptions& options, const PointColumns& points,
                   const std::vector<std::string>& header, BatchConfig* config) {
  const std::string& inputName = config->inputName;
  // An option of the other kind of batch would be ignored without a word.
  if (!options.reverse && points.Given()) {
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
    const bool planar = !points.x.empty() || !points.y.empty();
    const bool lonlat = !points.lon.empty() || !points.lat.empty();
    if (planar == lonlat || (planar && (points.x.empty() || points.y.empty())) ||
        (lonlat && (points.lon.empty() || points.lat.empty()))) {
      throw geocoder::Error(geocoder::Error::Kind::kUsage,
                            "batch --reverse: give --x-column and --y-column, or --lon-column and "
                            "--lat-column (a GIS --input needs neither: its points are taken)");
    }
    ReverseBatch batch;
    batch.request = options.reverseOptions.Request(0.0, 0.0);
    batch.request.lonlat = batch.request.lonlat || lonlat;
    batch.xColumn = ColumnIndex(header, planar ? points.x : points.lon, inputName,
                                planar ? "--x-column" : "--lon-column");
    batch.yColumn = ColumnIndex(header, planar ? points.y : points.lat, inputName,
                                planar ? "--y-column" : "--lat-column");
    config->reverse = batch;
  } else if (options.textColumn.empty()) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "batch: --text-column is required (or --reverse with point columns)");
  } else {
    config->textColumn = ColumnIndex(header, options.textColumn, inputName, "--text-column");
  }
  if (!options.regionTextColumn.empty() && !options.reverse) {
    config->regionColumn =
        ColumnIndex(header, options.regionTextColumn, inputName, "--region-text-column");
  }
}

// Reasons, threads, progress on a terminal and the stop on Ctrl-C.
void ConfigureRun(const BatchOptions& options, uint64_t inputSize, BatchConfig* config) {
  config->withReasons = !options.noReason;
  config->threads = options.threads != 0 ? options.threads : geocoder::UsableCores();
  if (isatty(STDERR_FILENO)) {
    const auto start = std::chrono::steady_clock::now();
    config->onProgress = [inputSize, start](uint64_t rows, uint64_t bytes, bool done) {
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ShowProgress(rows, bytes, inputSize, seconds, done);
    };
  }
  config->stopRequested = [] { return InterruptWatch::Caught() != 0; };
}

// Every row would fail alike: the table, not a row, is at fault.
void CheckReverseCrs(const BatchOptions& options, const BatchConfig& config,
                     const geocoder::Locator& locator) {
  if (config.reverse && config.reverse->request.lonlat && !locator.table().crs.HasCrs()) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          options.common.table +
                              ": the table has no coordinate system, so the longitude and "
                              "latitude of --lon-column and --lat-column cannot be placed on it");
  }
}

// The outputs beside the CSV lines: the --map page and a GIS file, which
// takes the rows as features (the CSV lines then go nowhere).
struct RowOutputs {
  std::unique_ptr<BatchMapOutput> map;
  std::unique_ptr<BatchFeatureOutput> features;
};

void OpenRowOutputs(const BatchOptions& options, const std::string& driver,
                    const geocoder::Locator& locator, const std::vector<std::string>& header,
                    const std::string& inputName, RowOutputs* outputs, BatchConfig* config) {
  if (!options.map.empty()) {
    outputs->map = std::make_unique<BatchMapOutput>(locator, options.map, inputName);
  }
  if (driver != "CSV") {
    outputs->features = std::make_unique<BatchFeatureOutput>(
        locator, header, options.output, driver, options.outputCrs, options.reverse);
  }
  if (outputs->map || outputs->features) {
    config->keepFields = outputs->features != nullptr;
    config->onRow = [outputs](const BatchRowResult& row) {
      if (outputs->map) outputs->map->Add(row);
      if (outputs->features) outputs->features->Add(row);
    };
  }
}

// Where a resumed batch stands: the rows of its partial file, checked
// against the input they were made of.
ResumePoint ResumeFromPartial(const BatchOptions& options, geocoder::Locator& locator,
                              const std::vector<std::string>& header, CsvReader& reader,
                              const std::string& inputName, BatchConfig* config) {
  const std::string partial = AtomicOutput::PartialPath(options.output);
  ResumePoint resumed;
  try {
    resumed = ReadPartial(partial,
                          BatchHeaderLine(header, false, locator.addressPoints() != nullptr),
                          header.size(), reader, inputName, config->onRow);
  } catch (const geocoder::Error&) {
    throw;
  } catch (const std::runtime_error& error) {
    throw geocoder::Error(geocoder::Error::Kind::kInput, partial + ": --resume: " + error.what());
  }
  CheckPartialTail(resumed, partial, locator, header, *config, reader.delimiter());
  config->writeHeader = false;
  return resumed;
}

int InterruptedExit(const std::string& what) {
  std::fprintf(stderr, "geofind: batch: interrupted by %s: %s\n",
               InterruptWatch::Caught() == SIGINT ? "SIGINT" : "SIGTERM", what.c_str());
  std::fflush(stderr);
  return 128 + InterruptWatch::Caught();
}

// A failed or interrupted batch into a GIS file: the file was written under
// a temporary name; it goes with the writer, and nothing takes the target's
// place.
int EndFailedFeatures(const BatchOptions& options, const BatchSummary& summary,
                      RowOutputs* outputs) {
  outputs->features.reset();
  if (summary.interrupted) return InterruptedExit(options.output + " not written");
  throw geocoder::Error(geocoder::Error::Kind::kInput,
                        summary.failure + "; " + options.output + " not written");
}

// A failed or interrupted batch into a CSV: only whole rows stay in the
// partial file, which --resume continues.
int EndFailedCsv(const BatchOptions& options, const BatchSummary& summary, uint64_t rows,
                 uint64_t kept, AtomicOutput& output, const AtomicOutputBuffer& buffer) {
  // Cut back what a failed write left half done.
  output.Abandon(kept);
  std::string why = summary.failure;
  if (buffer.error()) {
    try {
      std::rethrow_exception(buffer.error());
    } catch (const std::exception& error) {
      why = error.what();
    }
  }
  // A reverse batch is run again, not resumed.
  const std::string resume =
      output.direct() || options.reverse ? "" : "; geofind batch --resume continues it";
  if (summary.interrupted) return InterruptedExit(RowsWritten(rows, output) + resume);
  throw geocoder::Error(geocoder::Error::Kind::kInput,
                        why + "; " + RowsWritten(rows, output) + resume);
}

void PrintSummary(const BatchSummary& summary, const ResumePoint& resumed) {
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
}

int RunBatchCommand(const BatchOptions& options) {
  const bool toFile = !options.output.empty() && options.output != "-";
  const std::string driver = BatchOutputDriver(options.output, options.format);
  CheckOutputOptions(options, driver, toFile);
  GuardPaths(options, toFile);

  // The input next: a wrong input file or column fails fast, before the
  // tables load.
  InputFile file;
  OpenInputFile(options.input, &file);
  PointColumns points{options.xColumn, options.yColumn, options.lonColumn, options.latColumn};
  const std::unique_ptr<LayerCsvInput> layerInput = OpenLayerInput(options, &file, &points);
  const char delimiter = Delimiter(options.delimiter);
  InterruptibleInput inputBuffer(file.fd);
  std::istream in(layerInput ? static_cast<std::streambuf*>(layerInput.get()) : &inputBuffer);
  CsvReader reader(in, CsvReader::kMaxRecordBytes, layerInput ? ',' : delimiter);
  const CsvRecord header = ReadHeader(reader, file.name);
  BatchConfig config;
  config.inputName = file.name;
  ChooseColumns(options, points, header.fields, &config);
  ConfigureRun(options, file.size, &config);

  std::unique_ptr<geocoder::Locator> locator =
      OpenLocator(options.common,
                  SessionUse{config.withReasons && !config.reverse, config.reverse.has_value(),
                             !config.reverse.has_value()});
  CheckReverseCrs(options, config, *locator);
  RowOutputs outputs;
  OpenRowOutputs(options, driver, *locator, header.fields, file.name, &outputs, &config);
  const ResumePoint resumed =
      options.resume ? ResumeFromPartial(options, *locator, header.fields, reader, file.name, &config)
                     : ResumePoint();

  // From here on Ctrl-C stops the batch after its last whole chunk (while
  // the tables load it ends the process, which has written nothing yet).
  InterruptWatch interrupts;
  DiscardingBuffer discard;
  std::unique_ptr<AtomicOutput> csv;
  std::unique_ptr<AtomicOutputBuffer> buffer;
  if (!outputs.features) {
    csv = std::make_unique<AtomicOutput>(toFile ? options.output : "-",
                                         AtomicOutput::Side::kPartial, options.resume,
                                         resumed.bytes);
    buffer = std::make_unique<AtomicOutputBuffer>(*csv);
  }
  std::ostream out(outputs.features ? static_cast<std::streambuf*>(&discard) : buffer.get());
  BatchSummary summary = RunBatch(*locator, header.fields, reader, out, std::cerr, config);
  const uint64_t rows = resumed.rows + summary.rows;
  const uint64_t kept = resumed.bytes + summary.bytesWritten;
  if (!summary.failure.empty() || summary.interrupted) {
    return outputs.features ? EndFailedFeatures(options, summary, &outputs)
                            : EndFailedCsv(options, summary, rows, kept, *csv, *buffer);
  }
  // The page first, then the rows: each whole before it takes its place.
  std::unique_ptr<AtomicOutput> page = outputs.map ? outputs.map->Write() : nullptr;
  if (outputs.features) {
    outputs.features->Commit();
    if (outputs.features->rowsLeftOut() > 0) {
      std::fprintf(stderr,
                   "geofind: warning: %s: %s keeps no feature without a point: the %llu rows "
                   "that found nothing are not in it (.gpkg or .geojson keep every row)\n",
                   options.output.c_str(), driver.c_str(),
                   static_cast<unsigned long long>(outputs.features->rowsLeftOut()));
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
  PrintSummary(summary, resumed);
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
