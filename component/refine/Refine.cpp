// Choosing the result of a find among its located candidates, by the region
// of the refining table each lies in, or by the rows themselves when there
// is no refining table.
#include "find/FindCandidate.h"
#include "find/FindImpl.h"
#include "host/TextUtil.h"
#include "module/ModuleState.h"
#include "refine/RegionQuery.h"

namespace {

// String resource naming a candidate that lies in no region.
constexpr int kNoRegionString = 2;

// Names are stored in 256 bytes of a candidate's name, at most 255 characters.
constexpr std::size_t kNameSize = 256;

// What a refinement decided before the result is taken.
struct Choice {
  FindCandidate* chosen = nullptr;  // in the candidate list; null when none
  bool ambiguous = false;  // another candidate at distance 0 lies in a region so named
};

FindCandidate* AsCandidate(Q_ELEM* element) { return static_cast<FindCandidate*>(element); }

// Moves every element of `from`, in order, to the back of `to`.
void AppendQueue(QUEUE* to, QUEUE* from) {
  while (Q_ELEM* element = Dequeue(from, 0)) Enqueue(to, element, 1);
}

// True when the queue holds two or more elements.
bool HoldsSeveral(const QUEUE* queue) {
  const Q_ELEM* first = QueueNext(queue, nullptr);
  return first != nullptr && QueueNext(queue, first) != nullptr;
}

// Tests one candidate against the regions that hold its point and keeps, in
// `kept`, a copy per region (in the filter cursor's order), each with score
// 100 and, unless names are collected, the region's name. The first copy
// from a region named like the region text becomes the choice and drops
// everything kept before it; after a choice only copies from such regions
// are kept. A candidate that lies in no region (or whose point cannot be
// converted, so that no region is known to hold it) is kept itself, named
// with the no-region label, unless a choice has been made; otherwise it is
// deleted. Takes `current` over. False when the query cannot be opened.
bool SortCandidate(FindImpl& find, CoordConverter* converter, FindCandidate* current,
                   QUEUE* kept, Choice* choice) {
  RegionQuery* query = find.regionQuery;
  bool used = false;
  LPOINT point{0, 0};
  if (converter->FromOutputPoint(&current->location, &point, 1, &current->locationInfo)) {
    if (!query->Open(point)) {
      delete current;
      return false;
    }
    const AllType* region = nullptr;
    char regionName[kNameSize];
    while (query->NextRegion(&region)) {
      region->ToString(regionName, static_cast<int>(kNameSize), -1, false);
      FindCandidate* copy = current->Copy();
      if (copy == nullptr) continue;  // no memory: this region is skipped
      copy->score = 100;
      used = true;
      if (strcmp_normalized(find.regionText, regionName) == 0) {
        if (choice->chosen == nullptr) {
          DeleteQueue(kept);
          choice->chosen = copy;
        } else if (current->distance == 0) {
          choice->ambiguous = true;
        }
      } else if (choice->chosen != nullptr) {
        delete copy;
        continue;
      }
      if (!find.collectCandidates) strcpyn(copy->name, regionName, kNameSize);
      Enqueue(kept, copy, 1);
    }
    query->Close();
  }
  if (used || choice->chosen != nullptr) {
    delete current;
  } else {
    if (!find.collectCandidates) strcpyn(current->name, ResourceString(kNoRegionString), kNameSize);
    Enqueue(kept, current, 1);
  }
  return true;
}

// Replaces the candidate list by what SortCandidate keeps of each candidate,
// in the list's order. On false nothing of the result has changed; when the
// query fails part way, the candidates already taken are gone and the rest
// stay in the list.
bool SortByRegion(FindImpl& find, Choice* choice) {
  if (!find.FindGeometryColumn(find.refineTable, &find.refineGeometryColumn)) return false;
  find.regionQuery =
      FallocNew<RegionQuery>(find.refineTable, find.refineColumn, find.refineGeometryColumn);
  if (find.regionQuery == nullptr) return false;

  bool ok = true;
  QUEUE kept;
  InitQueue(&kept);
  CoordConverter* converter = nullptr;
  if (!find.refineTable->GetCoordConverter(&converter) || converter == nullptr) {
    ok = false;
  } else {
    while (Q_ELEM* taken = Dequeue(&find.candidates, 0)) {
      if (!SortCandidate(find, converter, AsCandidate(taken), &kept, choice)) {
        ok = false;
        break;
      }
    }
  }
  if (ok) {
    AppendQueue(&find.candidates, &kept);
  } else {
    DeleteQueue(&kept);
    *choice = Choice();
  }
  delete find.regionQuery;
  find.regionQuery = nullptr;
  return ok;
}

// Without regions: a single candidate is the choice; several are each named
// after the name column of their own row, with score 100, and those whose
// row cannot be read are dropped. False when no value can be made.
bool SortByRows(FindImpl& find, Choice* choice) {
  AllType* value = CreateAllType();
  if (value == nullptr) return false;
  if (!HoldsSeveral(&find.candidates)) {
    choice->chosen = AsCandidate(QueueNext(&find.candidates, nullptr));
  } else {
    QUEUE named;
    InitQueue(&named);
    while (Q_ELEM* taken = Dequeue(&find.candidates, 0)) {
      FindCandidate* candidate = AsCandidate(taken);
      // A name read from no row would be the previous row's: such a
      // candidate goes like one whose row cannot be fetched.
      if (candidate->row != nullptr && find.rowCursor->FetchRow(candidate->row) &&
          find.ReadField(value, eFieldName)) {
        value->ToString(candidate->name, static_cast<int>(kNameSize), -1, false);
        candidate->score = 100;
        Enqueue(&named, candidate, 1);
      } else {
        delete candidate;
      }
    }
    AppendQueue(&find.candidates, &named);
  }
  delete value;
  return true;
}

}  // namespace

bool FindImpl::Refine() {
  // The rows of the name stage are not needed once candidates stand.
  delete firstRows;
  firstRows = nullptr;
  delete secondRows;
  secondRows = nullptr;

  Choice choice;
  if (refineTable != nullptr ? !SortByRegion(*this, &choice) : !SortByRows(*this, &choice)) {
    return false;
  }

  int32_t region = eRegionClear;
  if (choice.chosen != nullptr) {
    region = choice.ambiguous ? eRegionAmbiguous : eRegionClear;
  } else {
    ltrim(regionText);
    const bool blank = regionText[0] == '\0';
    if (HoldsSeveral(&candidates)) {
      // The host chooses. segmentRanges stays, so that a later refinement of
      // these candidates can still recheck the address it takes.
      regionResult = blank ? eRegionSeveralNoText : eRegionSeveralOutside;
      return false;
    }
    if (acceptSingleCandidate) choice.chosen = AsCandidate(QueueNext(&candidates, nullptr));
    region = blank ? eRegionOneNoText : eRegionOneOutside;
  }

  bool result = false;
  if (choice.chosen != nullptr) {
    // Point, info record and row are taken together from the one candidate,
    // or not at all.
    RowRef* row = nullptr;
    if (choice.chosen->row != nullptr) {
      row = choice.chosen->row->Clone();
      if (row == nullptr) return false;
    }
    resultPoint = choice.chosen->location;
    coordBlock = choice.chosen->locationInfo;
    delete resultRow;
    resultRow = row;
    if (refineTable != nullptr && addressByRegion && resultRow != nullptr) {
      RecheckAddress(resultRow);  // sets locationResult when it can; else it stays
    }
    result = true;
  }
  regionResult = region;
  delete segmentRanges;
  segmentRanges = nullptr;
  return result;
}
