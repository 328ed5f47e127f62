// The find driver: runs the name, locating and refining stages of a search
// and composes the result code from their components.
//
// state: 0 no name matched yet, 1 name(s) matched, 2 located. A Find that
// starts in state 1 or 2 runs only the stages from there on, so a host can
// refine the same candidates again, e.g. after changing the region text.
// mode: 0 single name; 1 two streets joined by "&&", first not yet found;
// 2 first street found.

#include "find/FindImpl.h"

bool FindImpl::Find(bool restart) {
  if (restart) {
    ResetSearch();
    // A new search starts without a house number. A text that is a street
    // name as a whole takes no number, and address locating would otherwise
    // place it by the number of whatever search ran before on this object,
    // so that the same text gave different answers depending on its
    // predecessor. A continued search (restart false) keeps its number.
    houseNumber = 0;
  }
  bool ok = true;

  if (state == 0) {
    if (searchText[0] == '\0') {
      nameResult = 4;
      ok = false;
    } else {
      resultCode = 0;
      SplitIntersection();
      if (hasAddressColumns || refineTable != nullptr || mode != 0) distinctSteps = true;

      if (mode != 0) {
        if (mode == 1) {
          ok = SearchName(searchText, &firstRows, false);
          if (ok) mode = 2;
        }
        // A mode of 2 survives a failed second street, so a continued Find
        // searches only the second street again.
        if (mode == 2) ok = SearchName(secondText, &secondRows, false);
      } else {
        // The whole text is tried as a name first, so a street whose name
        // begins or ends with a number keeps it.
        if (hasAddressColumns && !numberTaken && !SearchName(searchText, &firstRows, true)) {
          numberTaken = TakeHouseNumber(searchText, &houseNumber);
        }
        ok = SearchName(searchText, &firstRows, false);
      }

      if (ok) {
        state = 1;
      } else {
        nameResult = searchText[0] != '\0' ? 3 : 4;
      }
    }
  }

  if (ok && state == 1) {
    if (mode == 0) {
      ok = LocateAddress(firstRows, nullptr);
      if (ok) state = 2;
    } else {
      ok = LocateIntersection();
      state = ok ? 2 : 0;
    }
  }

  if (ok && state == 2) ok = Refine();

  resultCode = nameResult + locationResult + regionResult;
  if (!ok) resultCode = -resultCode;
  return ok;
}

void FindImpl::ResetSearch() {
  DeleteQueue(&candidates);
  delete firstRows;
  delete secondRows;
  delete segmentRanges;
  delete resultRow;
  firstRows = nullptr;
  secondRows = nullptr;
  segmentRanges = nullptr;
  resultRow = nullptr;
  state = 0;
  mode = 0;
  candidatesAdded = 0;
  numberTaken = false;
  resultCode = 0;
  nameResult = 0;
  locationResult = 0;
  regionResult = 0;
}
