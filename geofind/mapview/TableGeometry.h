// Reading a table's rows as drawing geometry: real coordinates through the
// table's converter, names compared as the component compares them
// (ASCII case ignored), cells as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/VnTable.h"
#include "geofind/mapview/MapScene.h"
#include "geofind/mapview/MapTypes.h"
#include "platform/Geometry.h"

class MemTable;

namespace mapview {

// Column 0 holds the geometry in every table the loaders make.
constexpr uint32_t kGeometryColumn = 0;

// The table's converter, or null when it has none.
CoordConverter* ConverterOf(MemTable& table);
RealPoint ToReal(CoordConverter& converter, LPOINT p);
Path ToRealPath(CoordConverter& converter, const VertexList& vertices);
// The sections of a line or polyline; nothing for other objects.
std::vector<Path> LinesOf(CoordConverter& converter, const VnGeometry& geometry);

bool SameName(const char* a, const std::string& b);
std::string UpperCase(std::string text);
std::string Trim(const std::string& text);

RealBox BoxOf(const std::vector<Path>& parts);
// The cell as text: a text, an integer, a double or "".
std::string CellText(MemTable& table, uint32_t row, uint32_t column);
// The range numbers in columns 2 to 5 (0 where a cell holds no integer).
std::optional<SideNumbers> NumbersOf(MemTable& table, uint32_t row);

}  // namespace mapview
