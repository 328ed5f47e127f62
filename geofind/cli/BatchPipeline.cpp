#include "geofind/cli/BatchPipeline.h"

#include "geofind/cli/OneLine.h"
#include "geofind/session/BatchColumns.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace geofind {

namespace {

// The batch columns of a table with or without address points.
std::vector<geocoder::BatchColumn> ResultColumns(bool withSource) {
  std::vector<geocoder::BatchColumn> columns;
  for (const geocoder::BatchColumnName& entry : geocoder::kBatchColumns) {
    if (entry.column != geocoder::BatchColumn::kSource || withSource)
      columns.push_back(entry.column);
  }
  return columns;
}

std::vector<std::string> ColumnNames(const std::vector<geocoder::BatchColumn>& columns) {
  std::vector<std::string> names;
  for (geocoder::BatchColumn column : columns) names.emplace_back(geocoder::NameOf(column));
  return names;
}

}  // namespace

const std::vector<std::string> kBatchResultColumns = ColumnNames(ResultColumns(false));

namespace {

// Corrections as "kind:before>after", joined by "; ".
std::string CorrectionsCell(const geocoder::FindResult& r) {
  std::string corrections;
  for (const geocoder::Correction& c : r.corrections) {
    if (!corrections.empty()) corrections += "; ";
    corrections += geocoder::CorrectionCell(c);
  }
  return corrections;
}

// A chunk's records travel raw, cut by the reading thread; the worker that
// takes the chunk parses their fields, so that the one reading thread does
// no more than find where records end. A chunk closes at config.chunkRows
// records or at this many bytes, so that long rows keep memory flat too.
constexpr std::size_t kChunkBytes = 1 << 20;

struct Chunk {
  uint64_t number = 0;
  CsvChunk input;
  // Filled by a worker.
  std::string output;
  std::vector<std::string> messages;
  std::vector<BatchRowResult> results;  // only when config.onRow is set
  uint64_t rows = 0, found = 0, bad = 0, padded = 0;
  // Input bytes read up to this chunk's last record: the progress of the
  // rows written, not of the reader, which runs chunks ahead.
  uint64_t endBytes = 0;
};

std::string Number(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "";
  return std::string(buffer, end);
}

std::string FieldText(const geocoder::FieldValue& value) {
  if (const auto* integer = std::get_if<int64_t>(&value)) return std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&value)) return Number(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return "";
}

class Pipeline {
 public:
  Pipeline(geocoder::Locator& locator, const std::vector<std::string>& header, CsvReader& reader,
           std::ostream& out, std::ostream& messages, const BatchConfig& config)
      : locator_(locator),
        width_(header.size()),
        header_(BatchHeaderLine(header, config.reverse.has_value(),
                                locator.addressPoints() != nullptr)),
        reader_(reader),
        out_(out),
        messages_(messages),
        config_(config),
        columns_(ResultColumns(!config.reverse && locator.addressPoints() != nullptr)) {}

  BatchSummary Run() {
    const auto start = std::chrono::steady_clock::now();
    const unsigned threads = config_.threads == 0 ? 1 : config_.threads;
    maxInFlight_ = 2 * std::size_t{threads} + 2;
    // One Locator per worker; the first worker uses the caller's. Every
    // other worker makes its own on its own thread: the find objects it
    // writes at every step then come from that thread's heap, not packed
    // beside the other workers' on lines their cores would pass back and
    // forth (15 threads spent 16 % more processor time a find that way).
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < threads; ++i) workers.emplace_back([this] { ShareAndWork(); });
    std::exception_ptr shareError;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      sharesReady_.wait(lock, [&] { return sharesMade_ + 1 == threads; });
      shareError = shareError_;
      if (shareError) stopWorkers_ = true;
    }
    if (shareError) {
      workReady_.notify_all();
      for (std::thread& worker : workers) worker.join();
      std::rethrow_exception(shareError);
    }
    workers.emplace_back([this] { Work(locator_); });
    std::thread readerThread([this] { Read(); });
    // Whatever stops the writer, the other threads are stopped and joined
    // before the error leaves.
    std::exception_ptr writeError;
    try {
      Write();
    } catch (...) {
      writeError = std::current_exception();
    }
    {
      // However the writer ended, the reader stops at its next chunk.
      std::lock_guard<std::mutex> lock(mutex_);
      abort_ = true;
    }
    spaceFree_.notify_all();
    readerThread.join();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopWorkers_ = true;
    }
    workReady_.notify_all();
    for (std::thread& worker : workers) worker.join();
    if (writeError) {
      try {
        std::rethrow_exception(writeError);
      } catch (const std::exception& error) {
        summary_.failure = error.what();
      } catch (...) {
        summary_.failure = "the batch failed";
      }
    } else if (!readError_.empty() && !summary_.interrupted) {
      summary_.failure = readError_;
    }
    summary_.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return summary_;
  }

 private:
  // Reader thread: chunks of records into the work queue, never more than
  // maxInFlight_ chunks ahead of the writer.
  void Read() {
    uint64_t number = 0;
    try {
      for (;;) {
        auto chunk = std::make_unique<Chunk>();
        chunk->number = number;
        if (!reader_.ReadChunk(config_.chunkRows, kChunkBytes, &chunk->input)) break;
        chunk->endBytes = reader_.bytesRead();
        std::unique_lock<std::mutex> lock(mutex_);
        spaceFree_.wait(lock, [this] { return inFlight_ < maxInFlight_ || abort_; });
        if (abort_) break;
        ++inFlight_;
        work_.push_back(std::move(chunk));
        ++number;
        lock.unlock();
        workReady_.notify_one();
      }
    } catch (const std::exception& error) {
      std::lock_guard<std::mutex> lock(mutex_);
      readError_ = config_.inputName + ": cannot be read further: " + error.what();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    chunksTotal_ = number;
    readDone_ = true;
    doneReady_.notify_all();
  }

  // A worker with a Locator of its own, shared from the caller's. The
  // shares are made one at a time, before any find on the caller's; a
  // share that fails stops the batch before it starts, as it did when the
  // shares were made up front.
  void ShareAndWork() {
    std::unique_ptr<geocoder::Locator> own;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      try {
        own = locator_.Share();
      } catch (...) {
        if (!shareError_) shareError_ = std::current_exception();
      }
      ++sharesMade_;
    }
    sharesReady_.notify_all();
    if (own) Work(*own);
  }

  void Work(geocoder::Locator& locator) {
    for (;;) {
      std::unique_ptr<Chunk> chunk;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        workReady_.wait(lock, [this] { return !work_.empty() || stopWorkers_; });
        if (work_.empty()) return;
        chunk = std::move(work_.front());
        work_.pop_front();
      }
      Process(locator, chunk.get());
      {
        std::lock_guard<std::mutex> lock(mutex_);
        done_[chunk->number] = std::move(chunk);
      }
      doneReady_.notify_all();
    }
  }

  void Process(geocoder::Locator& locator, Chunk* chunk) {
    std::string& out = chunk->output;
    CsvRecord record;
    for (std::size_t i = 0; i < chunk->input.size(); ++i) {
      ParseCsvRecord(chunk->input.Record(i), chunk->input.lines[i], &record,
                     chunk->input.delimiter);
      if (IsBlankRecord(record)) continue;  // a blank line is no row
      ++chunk->rows;
      BatchRowResult row;
      row.line = record.line;
      std::string problem = record.error;
      if (problem.empty() && record.fields.size() < width_) {
        // As CSV readers do: missing trailing fields are empty ones.
        record.fields.resize(width_);
        ++chunk->padded;
      }
      if (problem.empty() && record.fields.size() != width_) {
        problem = std::to_string(record.fields.size()) + " fields where the header has " +
                  std::to_string(width_);
      }
      if (config_.reverse) {
        AppendReversed(locator, &record, &row, chunk, std::move(problem));
        continue;
      }
      if (problem.empty()) {
        try {
          geocoder::FindRequest request;
          request.text = record.fields[config_.textColumn];
          request.region =
              config_.regionColumn ? record.fields[*config_.regionColumn] : std::string();
          request.drainCandidates = false;
          request.withReason = config_.withReasons;
          request.drainForReason = config_.withReasons;
          row.result = locator.Find(request);
          locator.DiscardCandidates();  // the list is not wanted; free it now
          if (row.result.found && row.result.row) {
            const uint32_t column = locator.nameColumn();
            if (column >= 1 && column <= row.result.row->fields.size()) {
              row.name = FieldText(row.result.row->fields[column - 1].second);
            }
          }
        } catch (const geocoder::Error& error) {
          problem = error.what();
        } catch (const std::exception& error) {
          problem = error.what();
        }
      }
      row.bad = !problem.empty();
      if (row.bad) row.problem = "not searched: " + problem;
      if (row.bad) {
        ++chunk->bad;
        row.result = geocoder::FindResult();
        chunk->messages.push_back(config_.inputName + ": line " + std::to_string(record.line) +
                                  ": " + problem);
      } else if (row.result.found) {
        ++chunk->found;
      }
      AppendLine(&record, row, &out);
      if (config_.onRow && config_.textColumn < record.fields.size()) {
        row.text = record.fields[config_.textColumn];
      }
      if (config_.keepFields) row.fields = std::move(record.fields);
      if (config_.onRow) chunk->results.push_back(std::move(row));
    }
    chunk->input = CsvChunk();  // free the input now, not when written
  }

  // One row of batch --reverse: the input fields, then the lookup's.
  // A record already found malformed (`problem`) is written as not found.
  void AppendReversed(geocoder::Locator& locator, CsvRecord* record, BatchRowResult* row,
                      Chunk* chunk, std::string problem) const {
    bool found = false;
    std::string columns;
    if (problem.empty()) {
      AppendReverseColumns(locator, record->fields, *config_.reverse, &columns, &problem, &found,
                           &row->result.point);
    } else {
      columns = ",false,,,,,,,,,";
      AppendCsvField(problem, &columns);
    }
    row->result.found = found;
    row->bad = !problem.empty();
    if (row->bad) {
      ++chunk->bad;
      chunk->messages.push_back(config_.inputName + ": line " + std::to_string(record->line) +
                                ": " + problem);
    } else if (found) {
      ++chunk->found;
    }
    AppendFields(record, &chunk->output);
    chunk->output.append(record->fields.empty() ? columns.substr(1) : columns);
    chunk->output.push_back('\n');
    if (config_.keepFields) {
      CsvRecord parsed;
      ParseCsvRecord(columns.substr(1), record->line, &parsed);
      row->reverseFields = std::move(parsed.fields);
      row->fields = std::move(record->fields);
    }
    if (config_.onRow) chunk->results.push_back(std::move(*row));
  }

  void AppendLine(CsvRecord* record, const BatchRowResult& row, std::string* out) const {
    AppendFields(record, out);
    AppendResult(record->fields.empty(), row, out);
  }

  void AppendFields(CsvRecord* record, std::string* out) const {
    AppendInputFields(record, width_, out);
  }

  // The batch columns of one row, one cell per column of columns_, so that
  // a row always has the header's fields.
  void AppendResult(bool noFields, const BatchRowResult& row, std::string* out) const {
    bool first = noFields;
    for (geocoder::BatchColumn column : columns_) {
      if (!first) out->push_back(',');
      first = false;
      AppendCell(column, row, out);
    }
    out->push_back('\n');
  }

  // A bad row was not searched: `found` false, its problem as the reason,
  // the rest empty.
  static void AppendCell(geocoder::BatchColumn column, const BatchRowResult& row,
                         std::string* out) {
    using geocoder::BatchColumn;
    const geocoder::FindResult& r = row.result;
    if (column == BatchColumn::kFound) {
      out->append(r.found ? "true" : "false");
      return;
    }
    if (row.bad) {
      if (column == BatchColumn::kReason) AppendCsvField(row.problem, out);
      return;
    }
    const geocoder::TypedReading* typed = r.typed ? &*r.typed : nullptr;
    switch (column) {
      case BatchColumn::kFound:
        break;
      case BatchColumn::kCode:
        out->append(std::to_string(r.code));
        break;
      case BatchColumn::kNameResult:
        out->append(std::to_string(r.nameResult));
        break;
      case BatchColumn::kLocationResult:
        out->append(std::to_string(r.locationResult));
        break;
      case BatchColumn::kRegionResult:
        out->append(std::to_string(r.regionResult));
        break;
      case BatchColumn::kX:
        if (r.point) out->append(Number(r.point->x));
        break;
      case BatchColumn::kY:
        if (r.point) out->append(Number(r.point->y));
        break;
      case BatchColumn::kLon:
        if (r.lonlat) out->append(Number(r.lonlat->x));
        break;
      case BatchColumn::kLat:
        if (r.lonlat) out->append(Number(r.lonlat->y));
        break;
      case BatchColumn::kFid:
        if (r.found && r.row) out->append(std::to_string(r.row->fid));
        break;
      case BatchColumn::kName:
        if (r.found) AppendCsvField(row.name, out);
        break;
      case BatchColumn::kStreet:
        if (typed) AppendCsvField(typed->text, out);
        break;
      case BatchColumn::kNumber:
        if (typed) AppendCsvField(typed->numberText, out);
        break;
      case BatchColumn::kPlace:
        if (typed) AppendCsvField(typed->place, out);
        break;
      case BatchColumn::kPostcode:
        if (typed) AppendCsvField(typed->postcode, out);
        break;
      case BatchColumn::kUnit:
        if (typed) AppendCsvField(typed->unit, out);
        break;
      case BatchColumn::kCorrections:
        if (typed) AppendCsvField(CorrectionsCell(r), out);
        break;
      case BatchColumn::kGuess:
        if (typed) out->append(r.guess ? "true" : "false");
        break;
      case BatchColumn::kSource:
        if (r.found) out->append(geocoder::SourceCell(r.source, r.close));
        break;
      case BatchColumn::kPrecision:
        out->append(geocoder::NameOf(r.precision));
        break;
      case BatchColumn::kReason:
        AppendCsvField(r.reason, out);
        break;
    }
  }

  bool StopRequested() const { return config_.stopRequested && config_.stopRequested(); }

  // Writes `bytes` and flushes them, so that what counts as written is in
  // the output; throws when the output fails.
  void Emit(const std::string& bytes) {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out_.flush();
    if (!out_) throw geocoder::Error(geocoder::Error::Kind::kInput, "output cannot be written");
    summary_.bytesWritten += bytes.size();
  }

  // Main thread: chunks in their order to the output.
  void Write() {
    if (config_.writeHeader) Emit(header_);
    uint64_t next = 0;
    auto lastProgress = std::chrono::steady_clock::now();
    for (;;) {
      std::unique_ptr<Chunk> chunk;
      uint64_t bytes = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto ready = [&] {
          return done_.count(next) != 0 || (readDone_ && next >= chunksTotal_);
        };
        while (!ready()) {
          if (StopRequested()) break;
          doneReady_.wait_for(lock, std::chrono::milliseconds(100));
        }
        if (StopRequested()) {
          summary_.interrupted = true;
          break;
        }
        auto it = done_.find(next);
        if (it == done_.end()) break;
        chunk = std::move(it->second);
        done_.erase(it);
        bytes = chunk->endBytes;
      }
      Emit(chunk->output);
      for (const std::string& message : chunk->messages)
        messages_ << "geofind: " << OneLine(message) << '\n';
      if (config_.onRow) {
        for (const BatchRowResult& row : chunk->results) config_.onRow(row);
      }
      summary_.rows += chunk->rows;
      summary_.found += chunk->found;
      summary_.bad += chunk->bad;
      summary_.padded += chunk->padded;
      chunk.reset();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        --inFlight_;
      }
      spaceFree_.notify_one();
      ++next;
      const auto now = std::chrono::steady_clock::now();
      if (config_.onProgress && now - lastProgress > std::chrono::milliseconds(250)) {
        lastProgress = now;
        config_.onProgress(summary_.rows, bytes, false);
      }
    }
    if (config_.onProgress) config_.onProgress(summary_.rows, reader_.bytesRead(), true);
  }

  geocoder::Locator& locator_;
  const std::size_t width_;
  const std::string header_;
  CsvReader& reader_;
  std::ostream& out_;
  std::ostream& messages_;
  const BatchConfig& config_;

  std::mutex mutex_;
  std::condition_variable workReady_, doneReady_, spaceFree_, sharesReady_;
  unsigned sharesMade_ = 0;
  std::exception_ptr shareError_;
  std::deque<std::unique_ptr<Chunk>> work_;
  std::map<uint64_t, std::unique_ptr<Chunk>> done_;
  std::size_t inFlight_ = 0, maxInFlight_ = 4;
  uint64_t chunksTotal_ = 0;
  bool readDone_ = false, stopWorkers_ = false, abort_ = false;
  std::string readError_;
  BatchSummary summary_;
  // The batch columns written: "source" only when the table has address points.
  std::vector<geocoder::BatchColumn> columns_;
};

}  // namespace

std::string BatchHeaderLine(const std::vector<std::string>& header, bool reverse,
                            bool withSource) {
  std::string line;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (i > 0) line.push_back(',');
    AppendCsvField(header[i], &line);
  }
  for (const std::string& column :
       reverse ? kReverseResultColumns : ColumnNames(ResultColumns(withSource))) {
    if (!line.empty()) line.push_back(',');
    line.append(column);
  }
  line.push_back('\n');
  return line;
}

void AppendInputFields(CsvRecord* record, std::size_t width, std::string* out) {
  std::vector<std::string>& fields = record->fields;
  // Keep every input byte and the header's shape: pad short records, join
  // the surplus of long ones into the last column.
  if (fields.size() > width && width > 0) {
    std::string joined;
    for (std::size_t i = width - 1; i < fields.size(); ++i) {
      if (i > width - 1) joined.push_back(',');
      joined += fields[i];
    }
    fields.resize(width);
    fields.back() = std::move(joined);
  }
  fields.resize(width);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out->push_back(',');
    AppendCsvField(fields[i], out);
  }
}

bool IsBlankRecord(const CsvRecord& record) {
  return record.fields.size() == 1 && record.fields[0].empty() && record.error.empty();
}

BatchSummary RunBatch(geocoder::Locator& locator, const std::vector<std::string>& header,
                      CsvReader& reader, std::ostream& out, std::ostream& messages,
                      const BatchConfig& config) {
  Pipeline pipeline(locator, header, reader, out, messages, config);
  return pipeline.Run();
}

}  // namespace geofind
