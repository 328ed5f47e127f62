#include "geofind/cli/CsvRecordParser.h"

namespace geofind {

void ParseCsvRecord(std::string_view raw, uint64_t line, CsvRecord* record, char delimiter) {
  constexpr int kEnd = -1;
  std::size_t at = 0;
  const auto get = [&]() -> int {
    return at < raw.size() ? static_cast<unsigned char>(raw[at++]) : kEnd;
  };
  const auto peek = [&]() -> int {
    return at < raw.size() ? static_cast<unsigned char>(raw[at]) : kEnd;
  };
  std::vector<std::string>& fields = record->fields;
  std::size_t count = 0;
  // The next field, cleared, keeping the capacity of the last record's.
  const auto nextField = [&]() -> std::string* {
    if (count == fields.size()) fields.emplace_back();
    std::string* field = &fields[count++];
    field->clear();
    return field;
  };
  record->line = line;
  record->error.clear();
  std::string* field = nextField();
  bool quoted = false;     // inside a quoted stretch
  bool wasQuoted = false;  // the field began with a quote
  for (int c = get();; c = get()) {
    if (quoted) {
      if (c == kEnd) {
        record->error = "quote opened on line " + std::to_string(line) +
                        " is not closed before the end of the input";
        break;
      }
      if (c == '"') {
        if (peek() == '"') {
          get();
          field->push_back('"');
        } else {
          quoted = false;
        }
        continue;
      }
      field->push_back(static_cast<char>(c));
      continue;
    }
    if (c == static_cast<unsigned char>(delimiter)) {
      field = nextField();
      wasQuoted = false;
      continue;
    }
    if (c == '\n' || c == kEnd) {
      if (!field->empty() && field->back() == '\r' && !wasQuoted) field->pop_back();
      break;
    }
    if (c == '\r' && peek() == '\n') continue;
    if (c == '"' && field->empty() && !wasQuoted) {
      quoted = wasQuoted = true;
      continue;
    }
    field->push_back(static_cast<char>(c));
  }
  fields.resize(count);
}

}  // namespace geofind
