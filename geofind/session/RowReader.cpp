/*
 * Copies one table row into a RowData, found by row reference or by index. Both readers end in
 * ReadRowAtInto, which fills a caller's object and reuses the strings already in it, so a loop
 * over many rows can pass the same one again.
 */
#include "geofind/session/RowReader.h"

#include "memhost/MemTable.h"

namespace geocoder {

std::optional<RowData> ReadRow(const gis::LoadedLayer& layer, const RowRef* row) {
  const int64_t index = layer.table->RowIndexOf(row);
  if (index < 0) return std::nullopt;
  return ReadRowAt(layer, static_cast<uint32_t>(index));
}

std::optional<RowData> ReadRowAt(const gis::LoadedLayer& layer, uint32_t rowIndex) {
  RowData data;
  if (!ReadRowAtInto(layer, rowIndex, &data)) return std::nullopt;
  return data;
}

bool ReadRowAtInto(const gis::LoadedLayer& layer, uint32_t rowIndex, RowData* data) {
  const MemTable& table = *layer.table;
  // Returns before anything is written, so a bad index leaves the caller's data as it was.
  if (rowIndex >= table.RowCount()) return false;
  data->fid = table.GetFid(rowIndex);
  data->rowIndex = rowIndex;
  const uint32_t columns = table.ColumnCount();
  std::vector<std::pair<std::string, FieldValue>>& fields = data->fields;
  // The loop skips column 0, so four columns give three fields; the test keeps zero columns from
  // wrapping around.
  const std::size_t wanted = columns > 1 ? columns - 1 : 0;
  if (fields.size() > wanted) fields.resize(wanted);
  fields.reserve(wanted);
  for (uint32_t column = 1; column < columns; ++column) {
    if (fields.size() < column) fields.emplace_back();
    auto& [name, value] = fields[column - 1];
    name = table.ColumnName(column);  // short names: no allocation
    const CellView cell = table.Cell(rowIndex, column);
    switch (cell.kind) {
      case CellView::eInteger:
        value = cell.integer;
        break;
      case CellView::eDouble:
        value = cell.real;
        break;
      case CellView::eText:
        // Assigning into a string already held reuses its memory.
        if (std::string* text = std::get_if<std::string>(&value)) {
          text->assign(cell.text, cell.length);
        } else {
          value = std::string(cell.text, cell.length);
        }
        break;
      case CellView::eEmpty:
      case CellView::eGeometry:
        // Clears what an earlier row left in this field.
        value = std::monostate();
        break;
    }
  }
  return true;
}

}  // namespace geocoder
