// The batch geocoder: reads CSV records, finds each row's text on several
// threads (one Locator each, over the same tables) and writes the rows in
// input order with the result columns appended.
//
// Memory stays flat over any input length: records travel in chunks, and
// the reader waits while a bounded number of chunks is read but not yet
// written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "geofind/session/Locator.h"
#include "geofind/cli/CsvReader.h"
#include "geofind/cli/ReverseBatch.h"

namespace geofind {

// The columns batch appends to every row.
extern const std::vector<std::string> kBatchResultColumns;

// One row's outcome, handed to BatchConfig::onRow in input order.
struct BatchRowResult {
  uint64_t line = 0;
  bool bad = false;  // not searched: a malformed record or an unusable text
  geocoder::FindResult result;
  std::string name;  // the matched row's name, when found
  std::string problem;  // why a bad row was not searched
  std::string text;     // the search text; only when BatchConfig::onRow is set
  // The row's input fields in the header's shape; only with
  // BatchConfig::keepFields.
  std::vector<std::string> fields;
  // A reverse batch's result columns (kReverseResultColumns) as text; only
  // with BatchConfig::keepFields.
  std::vector<std::string> reverseFields;
};

struct BatchConfig {
  std::size_t textColumn = 0;
  std::optional<std::size_t> regionColumn;
  unsigned threads = 1;
  std::size_t chunkRows = 1024;
  std::string inputName;  // for messages: "addresses.csv"
  // Set: every row is a point to reverse-geocode (kReverseResultColumns),
  // not a text to find.
  std::optional<ReverseBatch> reverse;
  // Called on the writing thread for each row, in input order.
  std::function<void(const BatchRowResult&)> onRow;
  bool keepFields = false;  // hand onRow each row's input fields too
  bool withReasons = true;  // fill the reason column (off: left empty, for speed)
  // Called on the writing thread now and then, and once at the end.
  std::function<void(uint64_t rows, uint64_t bytesRead, bool done)> onProgress;
  // Polled by the writing thread (about ten times a second while it waits):
  // true stops the batch after the last whole chunk written.
  std::function<bool()> stopRequested;
  // False when the header is already in the output (a resumed batch).
  bool writeHeader = true;
};

// What was written. Only whole chunks count, each flushed to the output
// before it does: after a failure or a stop the output holds exactly
// `bytesWritten` bytes of `rows` whole rows.
struct BatchSummary {
  uint64_t rows = 0;
  uint64_t found = 0;
  uint64_t bad = 0;
  uint64_t padded = 0;  // rows that lacked trailing fields, read as empty ones
  uint64_t bytesWritten = 0;
  double seconds = 0.0;
  bool interrupted = false;  // stopped by config.stopRequested
  // Set when the input could not be read further or the output not be
  // written; the batch stopped there.
  std::string failure;
};

// The header line batch writes: `header`'s fields, then the result columns
// (of a reverse batch with `reverse`); with `withSource` (a table with
// address points) forward rows end with the "source" column.
std::string BatchHeaderLine(const std::vector<std::string>& header, bool reverse = false,
                            bool withSource = false);

// The input part of a result line for `record` (the fields, padded or
// joined to `width` as RunBatch writes them), without the comma after it.
void AppendInputFields(CsvRecord* record, std::size_t width, std::string* out);

// True for a record that is a blank line: no row, nothing written for it.
bool IsBlankRecord(const CsvRecord& record);

// Writes `header` plus the result columns, then one line per record of
// `reader` (which stands after the header). A record with fewer fields than
// the header is read with empty trailing fields and counted. A bad record
// (more fields than the header, an open quote) or a text the component cannot take is reported on `messages`
// as "NAME: line N: ..." and written with found=false and empty results;
// fields beyond the header's are joined back into its last field, so that
// nothing is lost and every line has the header's columns. A read or write
// failure ends the batch with summary.failure set (it does not throw).
BatchSummary RunBatch(geocoder::Locator& locator, const std::vector<std::string>& header,
                      CsvReader& reader, std::ostream& out, std::ostream& messages,
                      const BatchConfig& config);

}  // namespace geofind
