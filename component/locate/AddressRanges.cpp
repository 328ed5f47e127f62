// Locating the rows of a found street or place. On a table with address
// columns every row is a street segment carrying a from- and a to-number
// for each of its two sides (fields 2, 3 for the first side, 4, 5 for the
// second; the from-number belongs to the start of the line, either may be
// the larger). Other tables' rows stand for themselves.
#include <cstdint>
#include <limits>
#include <memory>

#include "find/FindCandidate.h"
#include "find/FindImpl.h"
#include "host/TextUtil.h"
#include "locate/HouseNumbers.h"
#include "locate/RowExtent.h"
#include "locate/SegmentPlacement.h"

namespace {

constexpr int32_t kNoDistance = std::numeric_limits<int32_t>::max();

// Candidate distances are orderings only: the near candidate of a segment is
// one past its number distance when a house number was given.
int32_t SaturatedPlusOne(int32_t value) { return value == kNoDistance ? value : value + 1; }

// The four range numbers of the row in the row buffer.
struct Ranges {
  int32_t a = 0, b = 0, c = 0, d = 0;  // first side from, to; second side from, to
  bool AllZero() const { return a == 0 && b == 0 && c == 0 && d == 0; }
  bool Hold(int32_t n) const { return NumberInRange(n, a, b) || NumberInRange(n, c, d); }
};

// Reads the four range fields of the row buffer through `scratch`. A value that is
// no number reads as 0.
Ranges ReadRanges(FindImpl* find, AllType* scratch) {
  Ranges r;
  int32_t* ends[] = {&r.a, &r.b, &r.c, &r.d};
  for (int field = eFieldFirstFrom; field <= eFieldSecondTo; ++field) {
    int32_t number = 0;
    if (!find->ReadField(scratch, field) || !scratch->GetLong(&number, false)) number = 0;
    *ends[field - eFieldFirstFrom] = number;
  }
  return r;
}

// The name field of the row buffer as text, cut to the candidate's 255 characters.
void ReadName(FindImpl* find, AllType* scratch, FindCandidate* candidate) {
  char text[256] = {};
  if (find->ReadField(scratch, eFieldName)) scratch->ToString(text, sizeof text, -1, false);
  strcpyn(candidate->name, text, 256);
}

// Places the address on `object` with PlaceAddress. When the inset is a
// distance it becomes, for this one placement, that share in percent of the
// object's length (0 for an object without length); the setting itself is
// left as it is.
LPOINT PlaceWithInset(FindImpl* find, const GeoObject* object, CoordConverter* converter, int32_t n,
                      const Ranges& r) {
  const double inset =
      InsetPercent(object, converter, find->inset, find->insetIsDistance, find->insetUnits);
  LPOINT point{0, 0};
  find->PlaceAddress(object, converter, n, r.a, r.b, r.c, r.d, inset, &point);
  return point;
}

// A candidate for `row` at table point `point`, named after the row in the
// row buffer; null when memory or the row's clone cannot be had.
FindCandidate* MakeCandidate(FindImpl* find, AllType* scratch, CoordConverter* converter,
                             const RowRef* row, LPOINT point, int32_t distance) {
  FindCandidate* candidate = FallocNew<FindCandidate>();
  if (candidate == nullptr) return nullptr;
  candidate->row = row->Clone();
  if (candidate->row == nullptr) {
    delete candidate;
    return nullptr;
  }
  converter->ToOutputPoint(&point, &candidate->location, 1, &candidate->locationInfo);
  candidate->score = 100;
  candidate->distance = distance;
  ReadName(find, scratch, candidate);
  return candidate;
}

enum class Insert { eFront, eBack, eByDistance };

void AddCandidate(FindImpl* find, FindCandidate* candidate, Insert where) {
  switch (where) {
    case Insert::eFront:
      Enqueue(&find->candidates, candidate, 0);
      break;
    case Insert::eBack:
      Enqueue(&find->candidates, candidate, 1);
      break;
    case Insert::eByDistance:
      EnqueueSorted(&find->candidates, candidate, CompareByDistance);
      break;
  }
  ++find->candidatesAdded;
}

// One call of LocateAddress: what it made, and the state of its walk.
class AddressWalk {
 public:
  AddressWalk(FindImpl* find, QUEUE* collect) : find_(find), collect_(collect) {}

  bool Run(RowList* rows);

 private:
  bool Setup(RowList* rows);
  void VisitSegment();
  void VisitPlace();
  void CollectRow();
  // Places the address on the row in the row buffer and adds it as a
  // candidate; false when the row has no usable object or memory is short.
  bool AddPlaced(const RowRef* row, const Ranges& r, int32_t distance, Insert where);
  void TrackNearest(const Ranges& r);
  bool Finish();
  bool RegionDecides() const { return find_->addressByRegion && find_->regionText[0] != '\0'; }

  FindImpl* find_;
  QUEUE* collect_;  // null in the normal mode
  CoordConverter* converter_ = nullptr;
  std::unique_ptr<RowRef> row_;
  std::unique_ptr<RowIterator> iterator_;
  std::unique_ptr<AllType> objectValue_;  // the object and the range numbers
  std::unique_ptr<AllType> nameValue_;
  std::unique_ptr<RowRef> nearest_;
  int32_t minimum_ = kNoDistance;  // number distance of the nearest row
  bool exact_ = false;             // a segment held the number on the side of its parity
  bool near_ = false;              // a near candidate was made
  bool missing_ = false;           // a row of a place table had no usable object
};

bool AddressWalk::Setup(RowList* rows) {
  find_->candidatesAdded = 0;
  if (rows == nullptr || !find_->table->GetCoordConverter(&converter_) || converter_ == nullptr) {
    return false;
  }
  if (find_->segmentRanges != nullptr) {
    find_->segmentRanges->Clear();
  } else {
    find_->segmentRanges = VnList<long>::Create();
    if (find_->segmentRanges == nullptr) return false;
  }
  RowRef* row = nullptr;
  if (!find_->table->CreateRowRef(&row, 0)) row = nullptr;
  row_.reset(row);
  iterator_.reset(rows->CreateIterator());
  objectValue_.reset(CreateAllType());
  nameValue_.reset(CreateAllType());
  return row_ && iterator_ && objectValue_ && nameValue_;
}

bool AddressWalk::Run(RowList* rows) {
  if (!Setup(rows)) return false;
  while (iterator_->Next(row_.get())) {
    if (!find_->rowCursor->FetchRow(row_.get())) continue;
    if (find_->hasAddressColumns) {
      VisitSegment();
    } else {
      VisitPlace();
    }
  }
  return collect_ != nullptr ? true : Finish();
}

void AddressWalk::VisitSegment() {
  if (collect_ != nullptr) {
    CollectRow();
    return;
  }
  const Ranges r = ReadRanges(find_, objectValue_.get());
  const int32_t n = find_->houseNumber;
  if (find_->numberTaken && r.Hold(n)) {
    const int32_t side = find_->SideOfNumber(n, r.a, r.b, r.c, r.d);
    if (side != 0) {
      // The first exact segment drops what was listed before it (parity
      // candidates), unless the region is to choose among all segments.
      if (!exact_ && !RegionDecides() && !NullQueue(&find_->candidates)) {
        DeleteQueue(&find_->candidates);
      }
      exact_ = true;
      AddPlaced(row_.get(), r, 0, Insert::eFront);
    } else if (!exact_) {
      AddPlaced(row_.get(), r, 1, Insert::eFront);
    }
    return;
  }
  if (RegionDecides()) {
    // A segment without numbers sorts after every numbered one.
    int32_t distance = kNoDistance;
    if (!r.AllZero()) {
      distance = NumberDistance(n, r.a, r.b, r.c, r.d);
      if (find_->numberTaken) distance = SaturatedPlusOne(distance);
    }
    if (AddPlaced(row_.get(), r, distance, Insert::eByDistance)) near_ = true;
  }
  TrackNearest(r);
}

void AddressWalk::TrackNearest(const Ranges& r) {
  const bool listEmpty = NullQueue(&find_->candidates);
  if (!(listEmpty || near_) || (r.AllZero() && !listEmpty)) return;
  find_->segmentRanges->AddRange(r.a, r.b);
  find_->segmentRanges->AddRange(r.c, r.d);
  const int32_t e = NumberDistance(find_->houseNumber, r.a, r.b, r.c, r.d);
  // Strictly nearer only: of equally near rows the first in list order stays.
  // The first row recorded is taken whatever its distance: a saturated
  // distance equals the starting minimum, and a row 2^31 or more away from
  // the number would otherwise never become the nearest.
  if (nearest_ && e >= minimum_) return;
  if (!nearest_) {
    nearest_.reset(row_->Clone());
    if (!nearest_) return;
  } else {
    nearest_->Assign(row_.get());
  }
  minimum_ = e;
}

void AddressWalk::VisitPlace() {
  if (collect_ != nullptr) {
    CollectRow();
    return;
  }
  const GeoObject* object = find_->ReadObject(objectValue_.get());
  if (object == nullptr) {
    missing_ = true;
    return;
  }
  FindCandidate* candidate = MakeCandidate(find_, nameValue_.get(), converter_, row_.get(),
                                           object->GetRepresentativePoint(), 0);
  if (candidate != nullptr) AddCandidate(find_, candidate, Insert::eBack);
}

void AddressWalk::CollectRow() {
  const GeoObject* object = find_->ReadObject(objectValue_.get());
  if (object == nullptr) return;
  RowExtent* element = FallocNew<RowExtent>();
  if (element == nullptr) return;
  element->row = row_->Clone();
  if (element->row == nullptr) {
    delete element;
    return;
  }
  element->extent = object->GetBounds();
  Enqueue(collect_, element, 1);
}

bool AddressWalk::AddPlaced(const RowRef* row, const Ranges& r, int32_t distance, Insert where) {
  const GeoObject* object = find_->ReadObject(objectValue_.get());
  if (object == nullptr) return false;
  const LPOINT point = PlaceWithInset(find_, object, converter_, find_->houseNumber, r);
  FindCandidate* candidate =
      MakeCandidate(find_, nameValue_.get(), converter_, row, point, distance);
  if (candidate == nullptr) return false;
  AddCandidate(find_, candidate, where);
  return true;
}

bool AddressWalk::Finish() {
  if (find_->candidatesAdded != 0 && !near_) {
    find_->locationResult = exact_ ? eLocationExact : eLocationParityMiss;
    return true;
  }
  if (!find_->hasAddressColumns || !nearest_) {
    if (missing_) find_->locationResult = eLocationNoObject;
    return false;
  }

  // Fall back to the nearest row. It is placed, and the location component
  // set, only when it can be read again and has an object; a row that
  // cannot gives no candidate.
  bool placed = false;
  LPOINT point{0, 0};
  if (find_->rowCursor->FetchRow(nearest_.get())) {
    const Ranges r = ReadRanges(find_, objectValue_.get());
    const GeoObject* object = find_->ReadObject(objectValue_.get());
    if (object != nullptr) {
      const int32_t n = find_->houseNumber;
      point = PlaceWithInset(find_, object, converter_, n, r);
      placed = true;
      long lo = 0;
      long hi = 0;
      if (!find_->numberTaken) {
        find_->locationResult = eLocationNoNumber;
      } else if (find_->segmentRanges->GetExtent(&lo, &hi)) {
        find_->locationResult =
            (lo <= n && n <= hi) ? eLocationNearestInRange : eLocationNearestOutOfRange;
      }
    }
  }
  if (!find_->addressByRegion) return false;
  // Near candidates stand for themselves; the nearest row joins them only
  // when there are none.
  if (near_ || !placed) return true;
  FindCandidate* candidate =
      MakeCandidate(find_, nameValue_.get(), converter_, nearest_.get(), point, -1);
  if (candidate != nullptr) AddCandidate(find_, candidate, Insert::eBack);
  return true;
}

}  // namespace

bool FindImpl::LocateAddress(RowList* rows, QUEUE* collect) {
  AddressWalk walk(this, collect);
  return walk.Run(rows);
}

bool FindImpl::RecheckAddress(const RowRef* row) {
  if (!hasAddressColumns) return false;
  std::unique_ptr<AllType> value(CreateAllType());
  if (!value || !GotoKeyRow(row, nullptr, eFieldFirstFrom)) return false;
  const Ranges r = ReadRanges(this, value.get());
  const int32_t n = houseNumber;
  if (numberTaken && r.Hold(n)) {
    locationResult =
        SideOfNumber(n, r.a, r.b, r.c, r.d) != 0 ? eLocationExact : eLocationParityMiss;
    return true;
  }
  long lo = 0;
  long hi = 0;
  if (segmentRanges == nullptr || !segmentRanges->GetExtent(&lo, &hi)) return false;
  locationResult = (lo <= n && n <= hi) ? eLocationNearestInRange : eLocationNearestOutOfRange;
  return true;
}
