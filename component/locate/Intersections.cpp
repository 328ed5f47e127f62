// The crossings of two streets. The segments of both are gathered with
// their bounding rectangles; each first-street segment is tried against
// every second-street segment whose rectangle overlaps its own, and every
// distinct crossing point becomes a candidate. Points are table coordinates.
#include <memory>

#include "find/FindCandidate.h"
#include "find/FindImpl.h"
#include "host/NumberUtil.h"
#include "locate/RowExtent.h"
#include "locate/SegmentCrossing.h"

namespace {

// State of one IntersectGeometries: the walk over the first geometry stores
// its current segment here and runs the walk over the second inside it.
struct CrossingSearch {
  bool inFirstSegment = false;
  LPOINT firstStart{0, 0};
  LPOINT firstEnd{0, 0};
  const GeoObject* second = nullptr;
  LPOINT* point = nullptr;
  bool found = false;
};

// Segment visitor of both walks; returns false to stop a walk once a
// crossing was found.
bool VisitSegment(const LPOINT* start, const LPOINT* end, void* context) {
  CrossingSearch* search = static_cast<CrossingSearch*>(context);
  if (!search->inFirstSegment) {
    search->inFirstSegment = true;
    search->firstStart = *start;
    search->firstEnd = *end;
    search->second->ForEachSegment(VisitSegment, search);
    search->inFirstSegment = false;
    return !search->found;
  }
  search->found =
      IntersectSegments(search->firstStart, search->firstEnd, *start, *end, search->point);
  return !search->found;
}

// The usable object of the row buffer after FetchRow; null when none.
const GeoObject* FetchObject(FindImpl* find, const RowRef* row, AllType* holder) {
  if (!find->rowCursor->FetchRow(row)) return nullptr;
  return find->ReadObject(holder);
}

bool AlreadyListed(const QUEUE* candidates, const DPOINT& location) {
  for (const Q_ELEM* e = QueueNext(candidates, nullptr); e != nullptr;
       e = QueueNext(candidates, e)) {
    const DPOINT& known = static_cast<const FindCandidate*>(e)->location;
    if (known.x == location.x && known.y == location.y) return true;
  }
  return false;
}

// Owns the two gathered queues for one call.
struct StreetSegments {
  QUEUE first;
  QUEUE second;
  StreetSegments() {
    InitQueue(&first);
    InitQueue(&second);
  }
  ~StreetSegments() {
    DeleteQueue(&first);
    DeleteQueue(&second);
  }
  StreetSegments(const StreetSegments&) = delete;
  StreetSegments& operator=(const StreetSegments&) = delete;
};

}  // namespace

bool FindImpl::IntersectGeometries(const GeoObject* first, const GeoObject* second,
                                   LPOINT* point) const {
  CrossingSearch search;
  search.second = second;
  search.point = point;
  first->ForEachSegment(VisitSegment, &search);
  return search.found;
}

bool FindImpl::LocateIntersection() {
  StreetSegments streets;
  std::unique_ptr<AllType> value(CreateAllType());
  if (!value) return false;
  CoordConverter* converter = nullptr;
  if (!table->GetCoordConverter(&converter) || converter == nullptr) return false;

  candidatesAdded = 0;
  if (!LocateAddress(firstRows, &streets.first) || !LocateAddress(secondRows, &streets.second)) {
    locationResult = eLocationNoIntersection;
    return false;
  }

  for (const Q_ELEM* q1 = QueueNext(&streets.first, nullptr); q1 != nullptr;
       q1 = QueueNext(&streets.first, q1)) {
    const RowExtent* e1 = static_cast<const RowExtent*>(q1);
    // The row buffer is refilled with each second-street row, so the first
    // segment's geometry is copied, once, at its first overlapping pairing.
    std::unique_ptr<GeoObject> firstObject;
    for (const Q_ELEM* q2 = QueueNext(&streets.second, nullptr); q2 != nullptr;
         q2 = QueueNext(&streets.second, q2)) {
      const RowExtent* e2 = static_cast<const RowExtent*>(q2);
      if (!RectsOverlap(&e1->extent, &e2->extent)) continue;
      if (!firstObject) {
        const GeoObject* object = FetchObject(this, e1->row, value.get());
        if (object == nullptr) continue;
        firstObject.reset(GeoObject::Create(object));
        if (!firstObject) continue;
      }
      const GeoObject* secondObject = FetchObject(this, e2->row, value.get());
      if (secondObject == nullptr) continue;
      LPOINT crossing{0, 0};
      if (!IntersectGeometries(firstObject.get(), secondObject, &crossing)) continue;

      DPOINT location{0.0, 0.0};
      COORDBLOCK info{};
      converter->ToOutputPoint(&crossing, &location, 1, &info);
      // The same crossing reached through another pair of segments (where
      // segments end at it) is listed once.
      if (AlreadyListed(&candidates, location)) continue;
      FindCandidate* candidate = FallocNew<FindCandidate>();
      if (candidate == nullptr) continue;
      candidate->row = e1->row->Clone();
      if (candidate->row == nullptr) {
        delete candidate;
        continue;
      }
      candidate->location = location;
      candidate->locationInfo = info;
      candidate->distance = 0;
      Enqueue(&candidates, candidate, 1);
      ++candidatesAdded;
    }
  }

  if (candidatesAdded != 0) return true;
  locationResult = eLocationNoIntersection;
  return false;
}
