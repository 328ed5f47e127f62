// geofind-bench --previous for every table of the report: each figure of
// this run followed by the former report's figure of the same row, "(was
// N)". A row is the same when it stands in a table of the same header and
// has the same labels (its first cell and every cell that does not begin
// with a number). The scenario table has columns of its own for this and
// is left as it is.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

// `report` with the figures of `previous` (both as geofind-bench prints them).
std::string AddPreviousFigures(const std::string& report, const std::string& previous);

// Holds back everything printed to standard output from its making to its
// end and then prints it with the former report's figures added. Does
// nothing when `previousPath` is empty or cannot be read.
class PreviousFigures {
 public:
  explicit PreviousFigures(const std::string& previousPath);
  ~PreviousFigures();
  PreviousFigures(const PreviousFigures&) = delete;
  PreviousFigures& operator=(const PreviousFigures&) = delete;

 private:
  std::string previous_;
  std::FILE* held_ = nullptr;
  int savedOut_ = -1;
};

}  // namespace bench
