// Reading rows of the searched table through the key cursor. Every cursor
// step fills the shared row buffer; an operation copies out only the one
// field asked for, so rows are never copied whole.

#include "find/FindImpl.h"

namespace {
// Field selectors eFieldGeometry to eFieldSecondTo name themselves; any other
// reads the first address column.
constexpr int kFieldCount = eFieldSecondTo + 1;
constexpr int kDefaultField = eFieldFirstFrom;
}  // namespace

int FindImpl::FieldIndex(int field) const {
  return field >= 0 && field < kFieldCount ? field : kDefaultField;
}

bool FindImpl::ReadField(AllType* value, int field) {
  // The row buffer of a table without address columns has two entries; a
  // selector beyond it reads nothing rather than past the buffer.
  const std::size_t index = static_cast<std::size_t>(FieldIndex(field));
  if (value == nullptr || index >= rowValues.size()) return false;
  value->Assign(rowValues[index]);
  return true;
}

namespace {
// One step of the key cursor, forward or back.
bool StepKeyCursor(KeyCursor* cursor, bool forward) {
  return forward ? cursor->MoveNext(1) : cursor->MovePrev(1);
}

// Shared by NextKeyRow and PrevKeyRow. With skipEqual the cursor passes over
// every row whose field equals that of the row it started on; the only
// allocation is the copy of that starting value.
bool StepKeyRow(FindImpl* find, bool forward, AllType* value, bool skipEqual, int field) {
  if (!skipEqual) {
    if (!StepKeyCursor(find->keyCursor, forward)) return false;
    return value == nullptr || find->ReadField(value, field);
  }
  const std::size_t index = static_cast<std::size_t>(find->FieldIndex(field));
  if (index >= find->rowValues.size()) return false;
  AllType* start = CreateAllType(find->rowValues[index]);
  if (start == nullptr) return false;
  bool moved = false;
  while (StepKeyCursor(find->keyCursor, forward)) {
    if (value != nullptr) find->ReadField(value, field);
    if (CmpAllType(start, find->rowValues[index], false) != eCmpEqual) {
      moved = true;
      break;
    }
  }
  delete start;
  return moved;
}
}  // namespace

bool FindImpl::NextKeyRow(AllType* value, bool skipEqual, int field) {
  return StepKeyRow(this, true, value, skipEqual, field);
}

bool FindImpl::PrevKeyRow(AllType* value, bool skipEqual, int field) {
  return StepKeyRow(this, false, value, skipEqual, field);
}

bool FindImpl::SeekKeyEqual(const AllType* key, AllType* value, int field) {
  const std::size_t index = static_cast<std::size_t>(FieldIndex(field));
  if (key == nullptr || index >= rowValues.size()) return false;
  // The cursor stays where the seek put it, also when the row there does not
  // carry the key: the close-match walk starts from that place.
  if (!keyCursor->SeekKey(key)) return false;
  if (rowValues[index]->Compare(key) != eCmpEqual) return false;
  if (value != nullptr) ReadField(value, field);
  return true;
}

bool FindImpl::GotoKeyRow(const RowRef* row, AllType* value, int field) {
  if (row == nullptr || !keyCursor->GotoRow(row)) return false;
  return value == nullptr || ReadField(value, field);
}

const GeoObject* FindImpl::ReadObject(AllType* holder) {
  const GeoObject* object = nullptr;
  if (!ReadField(holder, eFieldGeometry) || !holder->GetGeoObject(&object, false) ||
      object == nullptr) {
    return nullptr;
  }
  return object->GetType() == eObjNone ? nullptr : object;
}
