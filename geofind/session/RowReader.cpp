#include "geofind/session/RowReader.h"

#include "memhost/MemTable.h"

namespace geocoder {

std::optional<RowData> ReadRow(const gis::LoadedLayer& layer, const RowRef* row) {
  const int64_t index = layer.table->RowIndexOf(row);
  if (index < 0) return std::nullopt;
  return ReadRowAt(layer, static_cast<uint32_t>(index));
}

std::optional<RowData> ReadRowAt(const gis::LoadedLayer& layer, uint32_t rowIndex) {
  const MemTable& table = *layer.table;
  if (rowIndex >= table.RowCount()) return std::nullopt;
  RowData data;
  data.fid = table.GetFid(rowIndex);
  data.rowIndex = rowIndex;
  const uint32_t columns = table.ColumnCount();
  data.fields.reserve(columns);
  for (uint32_t column = 1; column < columns; ++column) {
    const CellView cell = table.Cell(rowIndex, column);
    FieldValue value;
    switch (cell.kind) {
      case CellView::eInteger:
        value = cell.integer;
        break;
      case CellView::eDouble:
        value = cell.real;
        break;
      case CellView::eText:
        value = std::string(cell.text, cell.length);
        break;
      case CellView::eEmpty:
      case CellView::eGeometry:
        break;
    }
    data.fields.emplace_back(table.ColumnName(column), std::move(value));
  }
  return data;
}

}  // namespace geocoder
