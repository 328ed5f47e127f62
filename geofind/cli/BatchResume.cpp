/*
 * Works out where an interrupted batch can go on. ReadPartial walks the partial output and the
 * input side by side, checks that each whole row repeats its input record, and returns the counts,
 * the byte length of the whole rows and the last few records with their output. CheckPartialTail
 * then runs those records through RunBatch again and compares the bytes. Both refuse by throwing,
 * and ReadPartial leaves `input` after the last record it matched.
 */
#include "geofind/cli/BatchResume.h"

#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <utility>

namespace geofind {

namespace {

[[noreturn]] void Refuse(const std::string& message) {
  throw geocoder::Error(geocoder::Error::Kind::kInput, message);
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Rows found again to tell a partial file of other options or tables.
constexpr std::size_t kRowsFoundAgain = 32;

}  // namespace

ResumePoint ReadPartial(const std::string& partialPath, const std::string& headerLine,
                        std::size_t width, CsvReader& input, const std::string& inputName,
                        const std::function<void(const BatchRowResult&)>& onRow) {
  std::ifstream file(partialPath, std::ios::binary);
  if (!file) {
    Refuse(partialPath + ": --resume: no partial file to continue (run without --resume)");
  }
  CsvReader partial(file);
  CsvChunk raw;
  // Records keep their line end, so the header must match `headerLine` to the last byte; a header
  // cut short is refused too.
  if (!partial.ReadChunk(1, 1, &raw) || raw.Record(0) != headerLine) {
    Refuse(partialPath + ": --resume: its header is not the one this input and these options " +
           "give; not the partial output of this batch");
  }
  ResumePoint point;
  point.bytes = headerLine.size();
  CsvRecord row, record;
  // A whole row has the header's fields (the batch columns vary with the
  // table: "source" only with address points).
  ParseCsvRecord(raw.Record(0), raw.lines[0], &row);
  const std::size_t fields = row.fields.size();
  std::string expected;
  CsvChunk inputRecord;
  std::deque<std::pair<std::string, std::string>> tail;  // input record, output line
  while (partial.ReadChunk(1, 1, &raw)) {
    const std::string_view bytes = raw.Record(0);
    ParseCsvRecord(bytes, raw.lines[0], &row);
    // A kill may have cut the last row short: it ends without a line end
    // or with fewer fields. It is written again.
    if (bytes.empty() || bytes.back() != '\n' || !row.error.empty() ||
        row.fields.size() != fields) {
      break;
    }
    // The pipeline writes nothing for a blank input line, so those are skipped to keep both sides
    // in step.
    do {
      if (!input.ReadChunk(1, 1, &inputRecord)) {
        Refuse(partialPath + ": --resume: holds more rows than " + inputName);
      }
      ParseCsvRecord(inputRecord.Record(0), inputRecord.lines[0], &record,
                     inputRecord.delimiter);
    } while (IsBlankRecord(record));
    tail.emplace_back(std::string(inputRecord.Record(0)), std::string(bytes));
    // Keeps only the newest pairs: after 40 rows, rows 9 to 40 remain.
    if (tail.size() > kRowsFoundAgain) tail.pop_front();
    expected.clear();
    AppendInputFields(&record, width, &expected);
    // The comma closes the last input field. Without it, input `a,b` would also match an output
    // row starting `a,bc`.
    expected.push_back(',');
    if (bytes.compare(0, expected.size(), expected) != 0) {
      Refuse(partialPath + ": --resume: row " + std::to_string(point.rows + 1) +
             " does not match line " + std::to_string(record.line) + " of " + inputName +
             "; not the partial output of this input");
    }
    // Batch columns start at index `width`: with 3 input columns, found is field 3, the location
    // result 6, x and y 8 and 9.
    const std::string& found = row.fields[width];
    // A searched row has a number in the cell after found, even when nothing matched; a bad row
    // leaves it empty.
    const bool bad = found == "false" && row.fields[width + 1].empty();
    ++point.rows;
    point.found += found == "true" ? 1 : 0;
    point.bad += bad ? 1 : 0;
    // Added only for rows that passed every check, so a cut last row stays outside the count.
    point.bytes += bytes.size();
    if (onRow) {
      BatchRowResult result;
      result.line = record.line;
      result.bad = bad;
      result.result.found = found == "true";
      result.result.locationResult = std::atoi(row.fields[width + 3].c_str());
      if (result.result.found && !row.fields[width + 5].empty()) {
        result.result.point =
            geocoder::Point{Number(row.fields[width + 5]), Number(row.fields[width + 6])};
      }
      onRow(result);
    }
  }
  for (const auto& [inputBytes, outputBytes] : tail) {
    point.lastInputs += inputBytes;
    // A last record of the input may lack its line end; the pipeline reads
    // it the same with one.
    if (!point.lastInputs.empty() && point.lastInputs.back() != '\n') point.lastInputs += '\n';
    point.lastOutputs += outputBytes;
  }
  return point;
}

void CheckPartialTail(const ResumePoint& point, const std::string& partialPath,
                      geocoder::Locator& locator, const std::vector<std::string>& header,
                      const BatchConfig& config, char delimiter) {
  if (point.lastOutputs.empty()) return;
  std::istringstream in(point.lastInputs);
  // The saved records are raw input bytes, so they need the input's own delimiter to split the
  // same way.
  CsvReader reader(in, CsvReader::kMaxRecordBytes, delimiter);
  BatchConfig again;
  again.textColumn = config.textColumn;
  again.regionColumn = config.regionColumn;
  again.threads = 1;
  again.inputName = config.inputName;
  // `lastOutputs` holds rows alone, so a header here would make the comparison fail.
  again.writeHeader = false;
  std::ostringstream out, messages;
  const BatchSummary summary = RunBatch(locator, header, reader, out, messages, again);
  if (!summary.failure.empty() || out.str() != point.lastOutputs) {
    Refuse(partialPath + ": --resume: its last rows come out otherwise with these tables and " +
           "options; it was written with others");
  }
}

}  // namespace geofind
