// Construction, teardown, texts and result accessors of the Find object.

#include "find/FindImpl.h"

#include <cstdint>

#include "find/FindCandidate.h"
#include "host/TextUtil.h"

namespace {
// Column numbers are 32-bit on the table's side. A wider one names no column
// of any table, so it is pinned to the largest number rather than wrapped
// onto a column that exists.
uint32_t ColumnNumber(unsigned long column) {
  return column > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(column);
}
}  // namespace

FindImpl::FindImpl(VnTable* searchTable, unsigned long nameColumn, VnTable* regionTable,
                   unsigned long regionColumn)
    : table(searchTable), refineTable(regionTable), refineColumn(ColumnNumber(regionColumn)) {
  // Every other field has its starting value from its declaration. The
  // refining table is neither opened nor examined until refining runs.
  if (!BindNameColumn(nameColumn)) {
    ReleaseTableAccess();
    throw eBindFailed;
  }
  InitQueue(&candidates);
  searchText[0] = '\0';
  secondText[0] = '\0';
}

FindImpl::~FindImpl() {
  ReleaseSearchObjects();
  ReleaseTableAccess();
}

void FindImpl::ReleaseSearchObjects() {
  DeleteQueue(&candidates);
  delete firstRows;
  delete secondRows;
  delete segmentRanges;
  delete resultRow;
  firstRows = nullptr;
  secondRows = nullptr;
  segmentRanges = nullptr;
  resultRow = nullptr;
}

void FindImpl::SetSearchText(const char* text) {
  if (text != nullptr) strcpyn(searchText, text, sizeof searchText);
}

void FindImpl::SetRegionText(const char* text) {
  if (text != nullptr) strcpyn(regionText, text, sizeof regionText);
}

bool FindImpl::GetNextCandidate(char* name, RowRef** row, int* score) {
  Q_ELEM* element = Dequeue(&candidates, 0);
  if (element == nullptr) return false;
  FindCandidate* candidate = static_cast<FindCandidate*>(element);
  // A candidate's name holds at most 255 characters; the caller's buffer 256.
  if (name != nullptr) strcpyn(name, candidate->name, 256);
  if (row != nullptr) *row = candidate->row != nullptr ? candidate->row->Clone() : nullptr;
  if (score != nullptr) *score = candidate->score;
  delete candidate;
  return true;
}

bool FindImpl::IsExactMatch() {
  if (nameResult != eNameFound && nameResult != eNameNormalized) return false;
  if (hasAddressColumns && locationResult != eLocationExact &&
      !(addressByRegion && locationResult == eLocationNearestOutOfRange)) {
    return false;
  }
  return regionResult != eRegionOneOutside && regionResult != eRegionSeveralOutside;
}
