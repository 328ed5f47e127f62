// One page for a whole batch: every result point coloured by its outcome
// over the street network, and a table of how many rows had each outcome.
// Points are collected compactly; the page stays small (a few bytes per
// point) so that 100,000 points draw quickly in a browser.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mapview/MapTypes.h"
#include "mapview/SceneBuilder.h"

namespace mapview {

enum class Outcome : uint8_t { kExact, kParityMiss, kNearest, kNotFound };
constexpr size_t kOutcomeCount = 4;

// exact: found with location 0; parity miss: found with 10; nearest
// segment: found with 20, 30 or 40; not found: everything else.
Outcome ClassifyOutcome(bool found, int locationResult);
const char* OutcomeName(Outcome outcome);
const char* OutcomeColour(Outcome outcome);

class BatchMap {
 public:
  explicit BatchMap(const MapCrs& crs) : crs_(crs) {}

  // One row's result; `point` in the street table's real coordinates.
  void Add(bool found, int locationResult, std::optional<RealPoint> point);
  // Draws the streets of `streets` under the points (skipped, and said so
  // on the page, when the table is too large to draw on one page).
  void SetBackground(const TableView& streets) { background_ = streets; }

  size_t rows() const { return rows_; }
  const std::array<size_t, kOutcomeCount>& counts() const { return counts_; }

  // The self-contained page; `title` heads it (the input file's name).
  std::string Page(const std::string& title) const;

 private:
  struct Mark {
    double x, y;
    Outcome outcome;
  };
  MapCrs crs_;
  std::optional<TableView> background_;
  std::vector<Mark> marks_;
  std::array<size_t, kOutcomeCount> counts_{};
  size_t rows_ = 0;
};

}  // namespace mapview
