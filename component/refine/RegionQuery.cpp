#include "refine/RegionQuery.h"

#include <new>

namespace {

// Appends `entry` to `list` unless it is null; false when the list cannot
// grow. The list never owns the entry.
template <class List, class Entry>
bool AppendEntry(List* list, Entry* entry) {
  if (entry == nullptr) return false;
  try {
    list->push_back(entry);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

RegionQuery::RegionQuery(VnTable* table, uint32_t nameColumn, uint32_t geometryColumn)
    : table(table) {
  // The pointers start null and the table sets them only when it makes the
  // expression, so its boolean answers add nothing here.
  table->CreateColumnExpr(nameColumn, &nameExpr);
  AppendEntry(&columnExprs, nameExpr);
  nameValue = CreateAllType();
  AppendEntry(&rowValues, nameValue);
  table->CreateColumnExpr(geometryColumn, &geometryExpr);

  pointGeometry = GeoObject::Create(eObjPoint);
  if (pointGeometry == nullptr) return;
  // The value takes the point over and deletes it; this object only moves
  // it. A value that could not be made never took it, so it goes here.
  pointValue = CreateAllType(pointGeometry, table->GetCoordSys(0), eOwnTakeOver);
  if (pointValue == nullptr) {
    delete pointGeometry;
    pointGeometry = nullptr;
  }
}

RegionQuery::~RegionQuery() {
  Close();
  delete pointValue;  // and with it pointGeometry
  delete nameExpr;
  delete geometryExpr;
  delete nameValue;
}

bool RegionQuery::IsComplete() const {
  return nameExpr != nullptr && geometryExpr != nullptr && nameValue != nullptr &&
         columnExprs.size() == 1 && rowValues.size() == 1;
}

bool RegionQuery::Open(LPOINT point) {
  if (cursor != nullptr) return false;
  if (!IsComplete() || pointValue == nullptr) return false;
  pointGeometry->SetPoint(point);
  filterExpr = CreateOperatorExprPacket(geometryExpr, eOpContainsPoint, pointValue,
                                        ExprPacket::eRight, false);
  if (filterExpr == nullptr) return false;
  table->OpenFilterCursor(&cursor, &rowValues, &columnExprs, filterExpr, 0, 0);
  if (cursor == nullptr) {
    Close();
    return false;
  }
  return true;
}

bool RegionQuery::NextRegion(const AllType** value) {
  if (cursor == nullptr) return false;
  if (!cursor->MoveNext()) return false;
  *value = nameValue;
  return true;
}

void RegionQuery::Close() {
  // The cursor may still refer to its filter: it goes first.
  delete static_cast<VnCursor*>(cursor);
  cursor = nullptr;
  delete filterExpr;
  filterExpr = nullptr;
}
