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
  // `refineColumn`. Null when the table cannot be bound (no such column, no
  // geometry column, a cursor refused) or memory is short. The caller owns
  // the object and deletes it; both tables must outlive it.
  FIND_EXPORT static FindObject* Create(VnTable* table, unsigned long nameColumn,
                                        VnTable* refineTable, unsigned long refineColumn);

  // Slot 0. Releases everything the object made.
  virtual ~FindObject() = 0;

  // Rewrites `text` in place through the dictionary; true when a cut-off or
  // key was found. REQUIRES: text is a buffer of at least 80 bytes or holds
  // a shorter text that fits it after rewriting.
  virtual bool NormalizeName(char* text) = 0;

  // Runs a search (restart true) or continues the last one from the stage it
  // reached. True when a result was taken; GetResultCode tells the details.
  virtual bool Find(bool restart) = 0;

  // Copy at most 255 characters; null leaves the text unchanged.
  virtual void SetSearchText(const char* text) = 0;
  virtual void SetRegionText(const char* text) = 0;

  virtual bool HasAddressColumns() = 0;

  virtual void SetNumberAfterName(bool on) = 0;
  virtual bool GetNumberAfterName() = 0;
  virtual void SetNormalizeNames(bool on) = 0;
  virtual bool GetNormalizeNames() = 0;
  virtual void SetAcceptBestMatch(bool on) = 0;
  virtual bool GetAcceptBestMatch() = 0;
  virtual void SetAddressByRegion(bool on) = 0;
  virtual bool GetAddressByRegion() = 0;
  virtual void SetAcceptSingleCandidate(bool on) = 0;
  virtual bool GetAcceptSingleCandidate() = 0;
  virtual void SetCollectCandidates(bool on) = 0;
  virtual bool GetCollectCandidates() = 0;
  virtual void SetCandidateCount(int count) = 0;
  virtual int GetCandidateCount() = 0;

  // Result code: name + location + region components, negated on failure.
  virtual int GetResultCode() = 0;
  virtual int GetNameResult() = 0;
  virtual int GetLocationResult() = 0;
  virtual int GetRegionResult() = 0;

  // The result's location and info record; meaningful after a success.
  virtual DPOINT GetResultPoint() = 0;
  virtual COORDBLOCK GetCoordBlock() = 0;
  // The result row, lent until the next restart or the object's end; null
  // before a success.
  virtual RowRef* GetResultRow() = 0;

  // Hands out the first candidate: its name into `name` (at least 256 bytes),
  // a new reference to its row into *row (the caller owns it; null when the
  // candidate has none) and its score. False, writing nothing, when the list
  // is empty.
  virtual bool GetNextCandidate(char* name, RowRef** row, int* score) = 0;

  virtual bool IsExactMatch() = 0;
  virtual bool IsNormalized() = 0;
  virtual bool IsNumberOutOfRange() = 0;
  virtual bool IsNoIntersection() = 0;
  virtual bool IsAmbiguous() = 0;
  virtual bool HasRegionTable() = 0;

  // Inset: percent of a segment kept free at each end (a distance in
  // InsetUnits when InsetIsDistance). Offset: distance of an address from
  // the street line in OffsetUnits.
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
