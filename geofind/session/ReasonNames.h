// For reasons: the rows of a table by name (ASCII case ignored, as the component
// compares names) and its distinct names, built once on first use; for
// telling why a find came out as it did, not for finding.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class MemTable;

namespace geocoder {

class ReasonNames {
 public:
  ReasonNames(const MemTable& table, uint32_t nameColumn);
  // The rows named `name`; empty when none is.
  const std::vector<uint32_t>& RowsNamed(const std::string& name) const;
  // Every distinct name as first written in the table.
  const std::vector<std::string>& names() const { return names_; }
  // Up to `limit` names sharing the most three-letter pieces with `text`
  // (ASCII case ignored), most first: where the closest names by any
  // similarity are to be looked for without scoring every name.
  std::vector<std::string> Resembling(const std::string& text, std::size_t limit) const;

 private:
  std::unordered_map<std::string, std::vector<uint32_t>> rows_;  // by upper-case name
  std::vector<std::string> names_;
  // Three-letter pieces of the upper-case names, padded with a blank at
  // either end: piece -> indexes into names_, each once.
  std::unordered_map<uint32_t, std::vector<uint32_t>> pieces_;
};

std::string AsciiUpper(std::string text);

}  // namespace geocoder
