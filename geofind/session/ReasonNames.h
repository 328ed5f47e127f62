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

 private:
  std::unordered_map<std::string, std::vector<uint32_t>> rows_;  // by upper-case name
  std::vector<std::string> names_;
};

std::string AsciiUpper(std::string text);

}  // namespace geocoder
