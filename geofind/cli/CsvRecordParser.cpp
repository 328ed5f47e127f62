/*
 * Runs one raw record through CsvText and turns the outcome into a CsvRecord's fields and error.
 */
#include "geofind/cli/CsvRecordParser.h"

#include "memhost/CsvRecords.h"

namespace geofind {

void ParseCsvRecord(std::string_view raw, uint64_t line, CsvRecord* record, char delimiter) {
  record->line = line;
  // The record is reused from row to row, so an earlier row's error must go.
  record->error.clear();
  CsvDialect dialect;
  dialect.delimiter = delimiter;
  CsvText text(raw, dialect, line, false);
  if (!text.Next(&record->fields)) {
    record->fields.assign(1, std::string());  // no bytes: one empty field
    return;
  }
  if (text.problem() == CsvProblem::kQuoteNotClosed) {
    record->error = "quote opened on line " + std::to_string(line) +
                    " is not closed before the end of the input";
  }
}

}  // namespace geofind
