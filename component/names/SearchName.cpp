// Turning a name into the rows of the search table that carry it: an exact
// lookup, one retry with the name rewritten through the dictionary, and
// otherwise close matches around the place where the lookup ended, either
// offered as a ranked candidate list or, when good enough, taken at once.

#include <cstring>
#include <memory>

#include "find/FindCandidate.h"
#include "find/FindImpl.h"
#include "host/TextUtil.h"
#include "module/ModuleState.h"
#include "names/NameSimilarity.h"

namespace {

// Field selector of the name column.
constexpr int kNameField = eFieldName;
// Work buffers for a normalised name and for the text of a row's name.
constexpr int kNameBuffer = 256;
// A close match is taken by itself from this score on.
constexpr int32_t kAcceptScore = 85;

struct RowRefDeleter {
  void operator()(RowRef* row) const { delete row; }
};
typedef std::unique_ptr<AllType> ValuePtr;
typedef std::unique_ptr<RowRef, RowRefDeleter> RowRefPtr;

RowRefPtr NewRowRef(VnTable* table) {
  RowRef* row = nullptr;
  if (!table->CreateRowRef(&row, 0)) return RowRefPtr();
  return RowRefPtr(row);
}

// The row list to fill: a new one when *rows is null, else *rows emptied.
// Null when no list can be had.
RowList* ListToFill(VnTable* table, RowList** rows) {
  if (*rows != nullptr) {
    (*rows)->Clear();
    return *rows;
  }
  RowList* list = nullptr;
  if (!table->CreateRowList(&list) || list == nullptr) return nullptr;
  *rows = list;
  return list;
}

// Steps the key cursor back `steps` times, the name of each row reached
// copied into `value`. A step that fails leaves the cursor where it was, at
// the table's start, so every later one would fail too: the steps end there,
// and a huge close-match count costs no more than the table is long.
void StepBack(FindImpl* find, int32_t steps, AllType* value) {
  for (int32_t step = 0; step < steps; ++step) {
    if (!find->PrevKeyRow(value, find->distinctSteps, kNameField)) break;
  }
}

}  // namespace

bool FindImpl::SearchName(char* text, RowList** rows, bool probe) {
  if (text == nullptr || rows == nullptr) return false;
  // The normalised name is written back into the caller's buffer, which is
  // the search text (256 bytes) or the second street (128 bytes).
  const std::size_t capacity = text == secondText ? sizeof(secondText) : sizeof(searchText);
  const ALLTYPE_TYPE keyType = static_cast<ALLTYPE_TYPE>(nameColumnInfo.type);

  ValuePtr key(StringToAlltype(text, keyType, -1, false));
  if (!key) return false;

  bool found = SeekKeyEqual(key.get(), nullptr, kNameField);
  if (found) nameResult = eNameFound;

  if (!found && normalizeNames && dictionaryBlock != nullptr) {
    char normalized[kNameBuffer];
    strcpyn(normalized, text, sizeof(normalized));
    // Through the interface, as a host would call it.
    FindObject* self = this;
    if (self->NormalizeName(normalized)) {
      if (!key->SetFromString(normalized, keyType, -1, false)) return false;
      found = SeekKeyEqual(key.get(), nullptr, kNameField);
      if (found) {
        // A normalised name holds at most 79 characters, so it fits either
        // buffer; the bounded copy keeps that true whatever NormalizeName does.
        strcpyn(text, normalized, capacity);
        nameResult = eNameNormalized;
      }
    }
  }

  if (probe) return found;

  if (found) {
    // The cursor stands on the first row carrying the name; equal names are
    // adjacent in key order, so the rows follow it. A missing list, reference
    // or value leaves the list missing or short, but the name was found.
    RowList* list = ListToFill(table, rows);
    if (list == nullptr) return true;
    RowRefPtr row = NewRowRef(table);
    ValuePtr value(CreateAllType());
    if (!row || !value) return true;
    do {
      if (keyCursor->GetCurrentRow(row.get())) list->Add(row.get());
    } while (NextKeyRow(value.get(), false, kNameField) && key->Compare(value.get()) == eCmpEqual);
    return true;
  }

  const int32_t count = candidateCount;
  char rowName[kNameBuffer];

  if (collectCandidates) {
    ValuePtr value(CreateAllType());
    if (!value) return false;
    // A failed step back (at the table's start) is no failure: the walk
    // starts wherever the cursor then stands.
    StepBack(this, count / 2 + 1, value.get());
    for (int32_t k = 1; k <= count; ++k) {
      ReadField(value.get(), kNameField);
      // An empty value equals nothing, itself included: the cursor stands on
      // no row (an empty table), so there is no name to offer.
      if (value->Compare(value.get()) == eCmpEqual) {
        value->ToString(rowName, sizeof(rowName), -1, false);
        FindCandidate* candidate = FallocNew<FindCandidate>();
        if (candidate != nullptr) {
          if (!hasAddressColumns) {
            RowRefPtr row = NewRowRef(table);
            if (!row) {
              delete candidate;
              break;
            }
            if (!keyCursor->GetCurrentRow(row.get())) {
              delete candidate;
              break;
            }
            candidate->row = row.release();
          }
          // Scored against the text as the caller gave it, not a normalised
          // form that found nothing.
          candidate->score = NameSimilarity(rowName, text);
          strcpyn(candidate->name, rowName, kNameBuffer);
          EnqueueSorted(&candidates, candidate, CompareByScore);
          ++candidatesAdded;
        }
      }
      if (!NextKeyRow(value.get(), distinctSteps, kNameField)) break;
    }
    return false;
  }

  if (!acceptBestMatch) return false;

  ValuePtr bestName(CreateAllType());
  ValuePtr nextName(CreateAllType());
  RowRefPtr row = NewRowRef(table);
  if (!bestName || !nextName || !row) return false;
  StepBack(this, count / 2 + 1, bestName.get());
  // Strictly greater: of two rows with the top score the first one walked
  // over is taken.
  int32_t best = 0;
  bool bestRead = false;
  for (int32_t k = 1; k <= count; ++k) {
    ReadField(bestName.get(), kNameField);
    bestName->ToString(rowName, sizeof(rowName), -1, false);
    const int32_t score = NameSimilarity(rowName, text);
    if (score > best) {
      best = score;
      bestRead = keyCursor->GetCurrentRow(row.get());
    }
    if (!NextKeyRow(bestName.get(), distinctSteps, kNameField)) break;
  }
  if (best < kAcceptScore || !bestRead) return false;

  nameResult = eNameBestMatch;
  RowList* list = ListToFill(table, rows);
  if (list == nullptr) return true;
  // When the move back fails, collection goes on from where the cursor is.
  GotoKeyRow(row.get(), bestName.get(), kNameField);
  for (;;) {
    list->Add(row.get());
    if (!NextKeyRow(nextName.get(), false, kNameField)) break;
    if (!keyCursor->GetCurrentRow(row.get())) break;
    if (bestName->Compare(nextName.get()) != eCmpEqual) break;
  }
  return true;
}
