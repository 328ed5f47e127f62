// The find driver: runs the name, locating and refining stages of a search
// and composes the result code from their components.
//
// state (eSearchState): a Find that starts named or located runs only the
// stages from there on, so a host can refine the same candidates again,
// e.g. after changing the region text. mode (eSearchMode): one name, or two
// streets joined by "&&" before and after the first is found.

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

  if (state == eStateNoName) {
    if (searchText[0] == '\0') {
      nameResult = eNameEmpty;
      ok = false;
    } else {
      resultCode = 0;
      SplitIntersection();
      if (hasAddressColumns || refineTable != nullptr || mode != eModeSingle) distinctSteps = true;

      if (mode != eModeSingle) {
        if (mode == eModeFirstStreet) {
          ok = SearchName(searchText, &firstRows, false);
          if (ok) mode = eModeSecondStreet;
        }
        // A second-street mode survives a failed second street, so a continued Find
        // searches only the second street again.
        if (mode == eModeSecondStreet) ok = SearchName(secondText, &secondRows, false);
      } else {
        // The whole text is tried as a name first, so a street whose name
        // begins or ends with a number keeps it.
        if (hasAddressColumns && !numberTaken && !SearchName(searchText, &firstRows, true)) {
          numberTaken = TakeHouseNumber(searchText, &houseNumber);
        }
        ok = SearchName(searchText, &firstRows, false);
      }

      if (ok) {
        state = eStateNamed;
      } else {
        nameResult = searchText[0] != '\0' ? eNameNotFound : eNameEmpty;
      }
    }
  }

  if (ok && state == eStateNamed) {
    if (mode == eModeSingle) {
      ok = LocateAddress(firstRows, nullptr);
      if (ok) state = eStateLocated;
    } else {
      ok = LocateIntersection();
      state = ok ? eStateLocated : eStateNoName;
    }
  }

  if (ok && state == eStateLocated) ok = Refine();

  resultCode = nameResult + locationResult + regionResult;
  if (!ok) resultCode = -resultCode;
  return ok;
}

void FindImpl::ResetSearch() {
  ReleaseSearchObjects();
  state = eStateNoName;
  mode = eModeSingle;
  candidatesAdded = 0;
  numberTaken = false;
  resultCode = 0;
  nameResult = eNameNotSearched;
  locationResult = eLocationExact;
  regionResult = eRegionClear;
}
