// The CSV record reader on arbitrary bytes, in both dialects. Input: one
// byte choosing the delimiter, then the text. Records cut where
// CsvRecordEnds says they end, fed in blocks of every size from 1 to 7
// bytes, and each parsed on its own, must give the records a parse of the
// whole text gives (the way batch input is read equals a one-pass read);
// the table dialect must end, each record taking at least one byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzChecks.h"
#include "memhost/CsvRecords.h"

namespace {

struct Parsed {
  std::vector<std::vector<std::string>> fields;
  std::vector<CsvProblem> problems;
};

Parsed Whole(std::string_view text, const CsvDialect& dialect) {
  Parsed parsed;
  CsvText csv(text, dialect, 1, false);
  std::vector<std::string> fields;
  std::size_t records = 0;
  while (csv.Next(&fields)) {
    FUZZ_CHECK(++records <= text.size(), "more records than bytes");
    parsed.fields.push_back(fields);
    parsed.problems.push_back(csv.problem());
  }
  return parsed;
}

Parsed Cut(std::string_view text, const CsvDialect& dialect, std::size_t block) {
  Parsed parsed;
  CsvRecordEnds ends;
  std::size_t at = 0;
  std::vector<std::string> fields;
  while (at < text.size()) {
    const std::size_t begin = at;
    ends.Start(dialect.delimiter);
    uint64_t lines = 0;
    while (!ends.ended() && at < text.size()) {
      const char* from = text.data() + at;
      const char* to = text.data() + std::min(text.size(), at + block);
      at = static_cast<std::size_t>(ends.Scan(from, to, &lines) - text.data());
    }
    CsvText one(text.substr(begin, at - begin), dialect, 1, false);
    FUZZ_CHECK(one.Next(&fields), "a cut record that parses to nothing");
    parsed.fields.push_back(fields);
    parsed.problems.push_back(one.problem());
  }
  return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr char kDelimiters[] = {',', ';', '\t', '|'};
  CsvDialect dialect;
  dialect.delimiter = kDelimiters[data[0] % sizeof kDelimiters];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Parsed whole = Whole(text, dialect);
  for (std::size_t block = 1; block <= 7; ++block) {
    const Parsed cut = Cut(text, dialect, block);
    FUZZ_CHECK(cut.fields == whole.fields, "records cut in blocks of %zu differ", block);
    FUZZ_CHECK(cut.problems == whole.problems, "problems cut in blocks of %zu differ", block);
  }
  Whole(text, kTableDialect);
  return 0;
}
