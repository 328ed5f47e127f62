// The Find object: what a host holds to search one table for a name, an
// address or the crossing of two streets, optionally refined by the regions
// of a second table. A host includes this header and the host/ interfaces
// it implements, nothing else.
#pragma once

#include "host/PlatformTypes.h"

class VnTable;
class RowRef;

#if defined(_WIN32)
#define FIND_EXPORT __declspec(dllexport)
#else
#define FIND_EXPORT __attribute__((visibility("default")))
#endif

// The three components of a result code. Each fills its own decimal place
// (names below 10, locations the tens, regions the hundreds), so the code,
// their sum, shows all three; it is negated when the find failed.
enum eNameResult : int {
  eNameNotSearched = 0,  // no name search has run
  eNameFound = 1,        // found as typed
  eNameNormalized = 2,   // found after the dictionary rewrote it
  eNameNotFound = 3,     // no row carries the name
  eNameEmpty = 4,        // the search text is empty
  eNameBestMatch = 6,    // the best close match (score 85 or more) was taken
};

enum eLocationResult : int {
  eLocationExact = 0,        // a side holds the number with its parity (or no ranges)
  eLocationParityMiss = 10,  // a range holds the number but no side of its parity; or
                             // placed on the row's own object without ranges
  eLocationNearestInRange = 20,     // nearest segment; number within the street's numbers
  eLocationNearestOutOfRange = 30,  // nearest segment; number outside the street's numbers
  eLocationNoNumber = 40,           // no house number in the text; nearest segment
  eLocationNoIntersection = 50,     // both streets found, but they do not cross
  eLocationNoObject = 60,           // rows of the name read, none with a usable object
};

enum eRegionResult : int {
  eRegionClear = 0,             // one candidate taken without ambiguity (or not refined)
  eRegionOneOutside = 100,      // none in the named region; one candidate left
  eRegionSeveralOutside = 200,  // none in the named region; several left
  eRegionOneNoText = 300,       // no region text; one candidate left
  eRegionSeveralNoText = 400,   // no region text; several left
  eRegionAmbiguous = 500,       // taken in the named region, another lies in one so named
};

// The binary interface hosts compile against: the virtual operations below
// fill the object's virtual table in the order they are declared (slot 0 the
// destructor, slot 1 NormalizeName, ... slot 43 GetOffsetUnits). A host
// built against one version calls by slot number, so the order never
// changes: a new operation is appended after the last one, none is removed,
// reordered or given another signature.
//
// Threads: one object is used by one thread at a time; several objects may
// search the same tables at once when the host's tables allow it. No
// operation throws; the host interfaces it calls must not throw either
// (host/VnTable.h).
class FindObject {
 public:
  // Loads the abbreviation dictionary from the text file at `path` into the
  // process-wide dictionary (replacing one loaded before). Returns true in
  // every case; a file that cannot be read leaves the dictionary as it was.
  // REQUIRES: no search runs in the process.
  FIND_EXPORT static bool Init(const char* path);

  // Releases the process-wide dictionary; harmless when none is loaded.
  // REQUIRES: no search runs in the process.
  FIND_EXPORT static void DeInit();

  // A Find object over `table`, searching the names in column `nameColumn`,
  // refined by the regions of `refineTable` (may be null) named in its column
  // `refineColumn`. Reads the table's column descriptions and opens its
  // cursors; the refining table is not touched until a search refines. Null
  // when the table cannot be bound (no such column, no geometry column, a
  // cursor refused) or memory is short. The caller owns the object and
  // deletes it; both tables must outlive it. Settings start at inset 15,
  // offset 10, both units metres, every switch off, candidate count 0.
  FIND_EXPORT static FindObject* Create(VnTable* table, unsigned long nameColumn,
                                        VnTable* refineTable, unsigned long refineColumn);

  // Slot 0. Releases everything the object made: cursors, lists,
  // candidates, the result row. Rows lent by GetResultRow end with it.
  virtual ~FindObject() = 0;

  // 1. Rewrites `text` in place through the process-wide dictionary (cut-offs,
  // then replacements); true when one applied. Reads no setting. False
  // without a dictionary (the text untouched) or for a text too long to
  // rewrite (the text only tidied). REQUIRES: text is a buffer of at least 80 bytes or holds a
  // shorter text that fits it after rewriting.
  virtual bool NormalizeName(char* text) = 0;

  // 2. Runs a search (restart true: the search state, candidates, result row
  // and result code are dropped first) or continues the last one from the
  // stage it reached (e.g. to refine the same candidates by a new region
  // text). Reads the texts and every setting; rewrites the search text in
  // place (the split at "&&", the house number taken out), so a host sets
  // it again before each restart. True when a result was taken; false
  // otherwise, and GetResultCode tells why. A host call that fails makes
  // the search fail, never crash.
  virtual bool Find(bool restart) = 0;

  // 3, 4. Copy at most 255 bytes of `text` into the search or the region
  // text; null leaves the text unchanged. Neither starts a search.
  virtual void SetSearchText(const char* text) = 0;
  virtual void SetRegionText(const char* text) = 0;

  // 5. True when the table has the four address-range columns (2 to 5,
  // integers named by the resource strings' prefixes), found by Create.
  virtual bool HasAddressColumns() = 0;

  // 6 to 19. The search settings: each setter stores its argument unchecked
  // (the host is trusted) and each getter returns it; they keep their values
  // across searches and restarts.
  // 6, 7: a house number stands after the street name, not before it.
  virtual void SetNumberAfterName(bool on) = 0;
  virtual bool GetNumberAfterName() = 0;
  // 8, 9: a name not found as typed is searched again after NormalizeName.
  virtual void SetNormalizeNames(bool on) = 0;
  virtual bool GetNormalizeNames() = 0;
  // 10, 11: without collecting candidates, the best close match scoring 85
  // or more is taken.
  virtual void SetAcceptBestMatch(bool on) = 0;
  virtual bool GetAcceptBestMatch() = 0;
  // 12, 13: a number no range holds falls back to the street's nearest
  // segment, and the region decides among the streets.
  virtual void SetAddressByRegion(bool on) = 0;
  virtual bool GetAddressByRegion() = 0;
  // 14, 15: the one candidate left is taken when none lies in the named
  // region (or no region text is given).
  virtual void SetAcceptSingleCandidate(bool on) = 0;
  virtual bool GetAcceptSingleCandidate() = 0;
  // 16, 17: a name not found fills the candidate list with close matches.
  virtual void SetCollectCandidates(bool on) = 0;
  virtual bool GetCollectCandidates() = 0;
  // 18, 19: rows looked at for close matches around where the name would
  // stand.
  virtual void SetCandidateCount(int count) = 0;
  virtual int GetCandidateCount() = 0;

  // 20. The last search's result code: name + location + region components
  // (eNameResult, eLocationResult, eRegionResult), negated when it failed;
  // 0 before the first search.
  virtual int GetResultCode() = 0;
  // 21 to 23. The components of the result code.
  virtual int GetNameResult() = 0;
  virtual int GetLocationResult() = 0;
  virtual int GetRegionResult() = 0;

  // 24, 25. The result's location (an output location of the table's
  // converter) and its info record; meaningful after a success, else the
  // last success's (or unset) values.
  virtual DPOINT GetResultPoint() = 0;
  virtual COORDBLOCK GetCoordBlock() = 0;
  // 26. The result row, lent until the next restart or the object's end; null
  // before a success.
  virtual RowRef* GetResultRow() = 0;

  // 27. Hands out the first candidate and takes it off the list: its name
  // into `name` (at least 256 bytes), a new reference to its row into *row
  // (the caller owns it; null when the candidate has none, or when the copy
  // cannot be made) and its score. Null pointers skip their part. False,
  // writing nothing, when the list is empty.
  virtual bool GetNextCandidate(char* name, RowRef** row, int* score) = 0;

  // 28 to 32. Predicates on the result code; they change nothing.
  // 28: the name was found (as typed or rewritten); on an address table the
  // number was placed exactly (or, with address-by-region, on the nearest
  // segment while outside the street's numbers); and no candidate was left
  // only outside the named region.
  virtual bool IsExactMatch() = 0;
  // 29: the name was found only after the dictionary rewrote it.
  virtual bool IsNormalized() = 0;
  // 30: no segment holds the number, which lies outside the street's numbers.
  virtual bool IsNumberOutOfRange() = 0;
  // 31: both streets of an "A && B" were found, but they do not cross.
  virtual bool IsNoIntersection() = 0;
  // 32: two or more candidates were left without a region text, or another
  // lies in a region of the same name as the one taken.
  virtual bool IsAmbiguous() = 0;
  // 33. True when Create was given a refining table.
  virtual bool HasRegionTable() = 0;

  // 34 to 43. Placement settings, stored unchecked like the search settings.
  // Inset: percent of a segment kept free at each end (a distance in
  // InsetUnits when InsetIsDistance). Offset: distance of an address from
  // the street line in OffsetUnits. Units are distance-unit codes
  // (host/DistanceUnits.h).
  virtual void SetInset(double inset) = 0;
  virtual double GetInset() = 0;
  virtual void SetOffset(double offset) = 0;
  virtual double GetOffset() = 0;
  virtual void SetInsetIsDistance(bool on) = 0;
  virtual bool GetInsetIsDistance() = 0;
  virtual void SetInsetUnits(int units) = 0;
  virtual int GetInsetUnits() = 0;
  virtual void SetOffsetUnits(int units) = 0;
  virtual int GetOffsetUnits() = 0;

 protected:
  FindObject() = default;

 public:
  FindObject(const FindObject&) = delete;
  FindObject& operator=(const FindObject&) = delete;
};
