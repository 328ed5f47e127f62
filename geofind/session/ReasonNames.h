// For reasons: the rows of a table by name (ASCII case ignored, as the component
// compares names), read from the table's key order of the name column, which
// the load builds for the component: no index of its own, so a first reason
// costs no pass over the table. For telling why a find came out as it did,
// not for finding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MemTable;

namespace geocoder {

class ReasonNames {
 public:
  // `table` must outlive this and have its key order of `nameColumn`
  // prepared for shared reading (as the session's load does).
  ReasonNames(MemTable& table, uint32_t nameColumn);
  // The rows named `name`, in row order; empty when none is.
  std::vector<uint32_t> RowsNamed(const std::string& name) const;

 private:
  MemTable& table_;
  uint32_t nameColumn_;
};

std::string AsciiUpper(std::string text);

}  // namespace geocoder
