// Builds the scene of one find from the tables it ran on: the matched
// segment and the streets around it, the placement steps, the crossing of
// an intersection, the candidates and the regions, all in the street
// table's real coordinates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geofind/mapview/AddressPlacement.h"
#include "geofind/mapview/MapScene.h"
#include "geofind/mapview/MapTypes.h"

class MemTable;

namespace mapview {

struct TableView {
  MemTable* table = nullptr;  // geometry in column 0
  uint32_t nameColumn = 1;
  MapCrs crs;        // of the real coordinates (the street table's only)
  std::string name;  // for the panel ("streets.gpkg, layer streets")
};

// The outcome of one find, as a host reads it from the Find object.
struct FindOutcome {
  std::string searchText;  // as the user typed it
  std::string regionText;
  std::string reason;  // the session's reason in words; empty: told from the code
  std::string precision;  // how exactly the point stands for the address; empty: not told
  std::string street;  // the bare street name searched (no number); empty: not known
  int code = 0;
  int nameResult = 0, locationResult = 0, regionResult = 0;
  bool found = false;
  bool addressColumns = false;
  std::optional<RealPoint> point;  // the street table's real coordinates
  std::optional<uint32_t> row;     // index of the result row
  struct Candidate {
    std::string name;
    int score = 0;
    std::optional<uint32_t> row;
  };
  std::vector<Candidate> candidates;
  // The result row's fields for the panel; empty: read from the table.
  std::vector<std::pair<std::string, std::string>> fields;
  PlacementSettings settings;
};

// `regions` may be null. Never throws but std::bad_alloc.
MapScene BuildScene(const TableView& streets, const TableView* regions, const FindOutcome& outcome);

// The fields of row `row` (every column but geometry), values as text.
std::vector<std::pair<std::string, std::string>> RowFields(MemTable& table, uint32_t row);

// The integers written in `text` (house number candidates), in order, each
// once.
std::vector<int> NumbersInText(const std::string& text);

}  // namespace mapview
