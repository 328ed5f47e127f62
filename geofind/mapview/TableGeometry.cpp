/*
 * Reads table rows and geometry into the plain types the drawing uses. ConverterOf fetches the
 * table's converter, which ToReal applies point by point and which ToRealPath and LinesOf build on
 * for whole vertex lists. The remaining helpers compare and tidy names and turn cells into text or
 * range numbers; they keep no state.
 */
#include "geofind/mapview/TableGeometry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

#include "find/FindRules.h"
#include "memhost/MemTable.h"
#include "memhost/RangeCells.h"

namespace mapview {

CoordConverter* ConverterOf(MemTable& table) {
  CoordConverter* converter = nullptr;
  if (!table.GetCoordConverter(&converter)) return nullptr;
  return converter;
}

RealPoint ToReal(CoordConverter& converter, LPOINT p) {
  DPOINT real{0.0, 0.0};
  converter.TableToReal(&p, &real, 1);
  return {real.x, real.y};
}

Path ToRealPath(CoordConverter& converter, const VertexList& vertices) {
  Path path;
  path.reserve(vertices.size());
  for (const LPOINT& p : vertices) path.push_back(ToReal(converter, p));
  return path;
}

std::vector<Path> LinesOf(CoordConverter& converter, const VnGeometry& geometry) {
  std::vector<Path> parts;
  // Other objects give an empty list, not an error.
  if (geometry.GetType() != eObjLine && geometry.GetType() != eObjPolyline) return parts;
  for (const VertexList& section : geometry.sections())
    parts.push_back(ToRealPath(converter, section));
  return parts;
}

bool SameName(const char* a, const std::string& b) {
  if (a == nullptr) return false;
  const size_t length = std::strlen(a);
  if (length != b.size()) return false;
  for (size_t i = 0; i < length; ++i) {
    // The cast matters, since toupper is undefined for negative char values, which bytes from 0x80
    // up can be.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n\f");
  // Text of nothing but blanks has no last character to cut at.
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r\n\f");
  return text.substr(first, last - first + 1);
}

RealBox BoxOf(const std::vector<Path>& parts) {
  RealBox box;
  for (const Path& part : parts) box.Add(part);
  return box;
}

std::string CellText(MemTable& table, uint32_t row, uint32_t column) {
  // The reads are tried in turn, and the first to succeed decides the form.
  if (const char* text = table.GetText(row, column)) return text;
  int64_t integer = 0;
  if (table.GetInteger(row, column, &integer)) return std::to_string(integer);
  double real = 0.0;
  if (table.GetDouble(row, column, &real)) {
    char text[64];
    // Ten significant digits hide binary rounding: 0.1 + 0.2 becomes "0.3".
    std::snprintf(text, sizeof text, "%.10g", real);
    return text;
  }
  return "";
}

// The result always holds a value, even when all four numbers are 0.
std::optional<SideNumbers> NumbersOf(MemTable& table, uint32_t row) {
  const std::array<int32_t, 4> values = RangeCells(table, row);
  return SideNumbers{values[0], values[1], values[2], values[3]};
}

}  // namespace mapview
