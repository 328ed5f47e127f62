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

#include "geofind/mapview/MapTypes.h"
#include "geofind/mapview/SceneBuilder.h"

namespace mapview {

enum class Outcome : uint8_t {
  kExact,
  kNormalised,
  kCloseMatch,
  kOutsideRegion,
  kAmbiguousTaken,
  kFallback,
  kNotFound
};
constexpr size_t kOutcomeCount = 7;

// One row's result as the batch map classes it.
struct BatchRow {
  bool found = false;
  int code = 0, nameResult = 0, locationResult = 0, regionResult = 0;
  std::optional<RealPoint> point;  // the street table's real coordinates
  uint64_t line = 0;               // input line
  std::string text;                // search text
  std::string reason;
  std::string precision;            // how closely the point stands for the address
};

// The weakest part of a found result names its outcome: fallback (location
// 10, 20, 30 or 40 on an address table: no side holds the number with its
// parity), then ambiguous but taken (region 500), outside the region (100,
// 300: the single candidate taken), close match (name 6), normalised (name
// 2), else exact. Not found: nothing was taken.
Outcome ClassifyOutcome(const BatchRow& row, bool addressColumns);
const char* OutcomeName(Outcome outcome);
const char* OutcomeColour(Outcome outcome);

class BatchMap {
 public:
  explicit BatchMap(const MapCrs& crs, bool addressColumns = true)
      : crs_(crs), addressColumns_(addressColumns) {}

  void Add(const BatchRow& row);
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
    std::string tip;  // empty beyond kMaxTooltips
  };
  struct Missed {
    uint64_t line;
    std::string text, reason;
  };
  MapCrs crs_;
  bool addressColumns_ = true;
  std::vector<Missed> missed_;  // the first rows not found, for the panel
  std::optional<TableView> background_;
  std::vector<Mark> marks_;
  std::array<size_t, kOutcomeCount> counts_{};
  size_t rows_ = 0;
};

}  // namespace mapview
