// The Find object's implementation and all state of one search. Its
// operations are defined in the folder of their subsystem: find/ (object,
// driver, text parsing), names/, table/, locate/ and refine/.
#pragma once

#include <cstdint>
#include <vector>

#include "find/FindObject.h"
#include "host/AllType.h"
#include "host/ColumnInfo.h"
#include "host/DistanceUnits.h"
#include "host/ExprPacket.h"
#include "host/GeoObject.h"
#include "host/Memory.h"
#include "host/Queue.h"
#include "host/VnList.h"
#include "host/VnTable.h"

class RegionQuery;

// How far a search got: a Find that starts in eStateNamed or eStateLocated
// runs only the stages from there on.
enum eSearchState : int32_t {
  eStateNoName = 0,   // no name matched yet
  eStateNamed = 1,    // name(s) matched
  eStateLocated = 2,  // located
};

// What the search text asks for.
enum eSearchMode : int32_t {
  eModeSingle = 0,        // one name
  eModeFirstStreet = 1,   // two streets joined by "&&", the first not yet found
  eModeSecondStreet = 2,  // the first street found
};

// The fields of the row buffer, in the order column binding lists them;
// the four range fields exist only when the table has address columns.
enum eRowField : int {
  eFieldGeometry = 0,
  eFieldName = 1,
  eFieldFirstFrom = 2,
  eFieldFirstTo = 3,
  eFieldSecondFrom = 4,
  eFieldSecondTo = 5,
};

class FindImpl final : public FindObject {
 public:
  // Raised by the constructor when the table cannot be bound.
  enum eCreateError { eBindFailed = 0 };

  // Binds `nameColumn` of `table`. Throws eCreateError after releasing what
  // binding had acquired. REQUIRES: table is not null.
  FindImpl(VnTable* table, unsigned long nameColumn, VnTable* refineTable,
           unsigned long refineColumn);
  ~FindImpl() override;

  // Objects live in falloc_ memory: Create obtains it, delete gives it back.
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* block) noexcept;
  static void operator delete(void*, void*) noexcept {}

  // --- The interface (find/FindImpl.cpp unless noted) ---
  bool NormalizeName(char* text) override;  // names/NormalizeName.cpp
  bool Find(bool restart) override;         // find/FindDriver.cpp
  void SetSearchText(const char* text) override;
  void SetRegionText(const char* text) override;
  bool HasAddressColumns() override { return hasAddressColumns; }
  void SetNumberAfterName(bool on) override { numberAfterName = on; }
  bool GetNumberAfterName() override { return numberAfterName; }
  void SetNormalizeNames(bool on) override { normalizeNames = on; }
  bool GetNormalizeNames() override { return normalizeNames; }
  void SetAcceptBestMatch(bool on) override { acceptBestMatch = on; }
  bool GetAcceptBestMatch() override { return acceptBestMatch; }
  void SetAddressByRegion(bool on) override { addressByRegion = on; }
  bool GetAddressByRegion() override { return addressByRegion; }
  void SetAcceptSingleCandidate(bool on) override { acceptSingleCandidate = on; }
  bool GetAcceptSingleCandidate() override { return acceptSingleCandidate; }
  void SetCollectCandidates(bool on) override { collectCandidates = on; }
  bool GetCollectCandidates() override { return collectCandidates; }
  void SetCandidateCount(int count) override { candidateCount = count; }
  int GetCandidateCount() override { return candidateCount; }
  int GetResultCode() override { return resultCode; }
  int GetNameResult() override { return nameResult; }
  int GetLocationResult() override { return locationResult; }
  int GetRegionResult() override { return regionResult; }
  DPOINT GetResultPoint() override { return resultPoint; }
  COORDBLOCK GetCoordBlock() override { return coordBlock; }
  RowRef* GetResultRow() override { return resultRow; }
  bool GetNextCandidate(char* name, RowRef** row, int* score) override;
  bool IsExactMatch() override;
  bool IsNormalized() override { return nameResult == eNameNormalized; }
  bool IsNumberOutOfRange() override { return locationResult == eLocationNearestOutOfRange; }
  bool IsNoIntersection() override {
    return mode != eModeSingle && locationResult == eLocationNoIntersection;
  }
  bool IsAmbiguous() override {
    return regionResult == eRegionSeveralNoText || regionResult == eRegionAmbiguous;
  }
  bool HasRegionTable() override { return refineTable != nullptr; }
  void SetInset(double value) override { inset = value; }
  double GetInset() override { return inset; }
  void SetOffset(double value) override { offset = value; }
  double GetOffset() override { return offset; }
  void SetInsetIsDistance(bool on) override { insetIsDistance = on; }
  bool GetInsetIsDistance() override { return insetIsDistance; }
  void SetInsetUnits(int units) override { insetUnits = units; }
  int GetInsetUnits() override { return insetUnits; }
  void SetOffsetUnits(int units) override { offsetUnits = units; }
  int GetOffsetUnits() override { return offsetUnits; }

  // Deletes the candidates, the row lists, the recorded ranges and the
  // result row, leaving null pointers and an empty list (find/FindImpl.cpp);
  // shared by ResetSearch and the destructor.
  void ReleaseSearchObjects();

  // --- Find driver (find/FindDriver.cpp) ---
  // Drops the search state; keeps texts, houseNumber, distinctSteps,
  // resultPoint, coordBlock and the settings. (Find with restart clears
  // houseNumber itself.)
  void ResetSearch();

  // --- Search text parsing (find/SearchText.cpp) ---
  // Splits searchText at "&&" into searchText and secondText; sets mode 1.
  bool SplitIntersection();
  // Takes a house number (before or after the name, by numberAfterName) out
  // of `text` into *number; false leaves the text unchanged and *number 0.
  bool TakeHouseNumber(char* text, int32_t* number);

  // --- Name search (names/SearchName.cpp) ---
  // Collects the rows named `text` into *rows; see the driver for `probe`.
  bool SearchName(char* text, RowList** rows, bool probe);

  // --- Column binding (table/ColumnBinding.cpp) ---
  bool BindNameColumn(unsigned long column);
  // The first column of `forTable` with type 13 and a zero flag byte.
  bool FindGeometryColumn(VnTable* forTable, uint32_t* column);
  bool OpenCursors(unsigned long column, bool withAddressColumns);
  // Releases the cursors, key order, values and expressions and the name
  // column info (the teardown of binding; safe on a partial binding).
  void ReleaseTableAccess();

  // --- Row search (table/RowSearch.cpp) ---
  int FieldIndex(int field) const;
  bool ReadField(AllType* value, int field);
  bool NextKeyRow(AllType* value, bool skipEqual, int field);
  bool PrevKeyRow(AllType* value, bool skipEqual, int field);
  bool SeekKeyEqual(const AllType* key, AllType* value, int field);
  bool GotoKeyRow(const RowRef* row, AllType* value, int field);
  // The usable object of the row buffer, read into `holder`, which keeps
  // it; null when the row has none (or only an empty object).
  const GeoObject* ReadObject(AllType* holder);

  // --- Address ranges (locate/AddressRanges.cpp) ---
  // Normal mode (collect null): candidates for `rows`; collecting mode: a
  // RowExtent per row with a usable object into *collect.
  bool LocateAddress(RowList* rows, QUEUE* collect);
  // Sets locationResult again from the ranges of `row`.
  bool RecheckAddress(const RowRef* row);

  // --- Point placement (locate/PointPlacement.cpp) ---
  int32_t SideOfNumber(int32_t n, int32_t a, int32_t b, int32_t c, int32_t d) const;
  // `inset` is a percentage of the segment; the caller turns a distance
  // inset into one for each object.
  double PositionPercent(int32_t side, int32_t n, int32_t a, int32_t b, int32_t c, int32_t d,
                         double inset) const;
  bool PlaceAddress(const GeoObject* object, CoordConverter* converter, int32_t n, int32_t a,
                    int32_t b, int32_t c, int32_t d, double inset, LPOINT* point) const;
  void OffsetFromLine(int32_t side, CoordConverter* converter, LPOINT p1, LPOINT p2,
                      LPOINT* point) const;

  // --- Street intersections (locate/Intersections.cpp) ---
  bool LocateIntersection();
  bool IntersectGeometries(const GeoObject* first, const GeoObject* second, LPOINT* point) const;

  // --- Refining by region (refine/Refine.cpp) ---
  bool Refine();

  // --- State, in order ---
  int32_t state = eStateNoName;
  int32_t mode = eModeSingle;
  char searchText[256] = {};
  char secondText[128] = {};
  char regionText[256] = {};
  RowList* firstRows = nullptr;
  RowList* secondRows = nullptr;
  VnList<long>* segmentRanges = nullptr;
  QUEUE candidates;
  int32_t candidatesAdded = 0;
  bool hasAddressColumns = false;
  bool distinctSteps = false;
  bool numberTaken = false;
  bool numberAfterName = false;
  bool normalizeNames = false;
  bool acceptBestMatch = false;
  bool addressByRegion = false;
  bool acceptSingleCandidate = false;
  VnTable* table = nullptr;
  ExprList columnExprs;
  AllTypeList rowValues;
  KeyCursor* keyCursor = nullptr;
  RowCursor* rowCursor = nullptr;
  KeyOrder* keyOrder = nullptr;
  RegionQuery* regionQuery = nullptr;
  ColumnInfo nameColumnInfo = {};
  VnTable* refineTable = nullptr;
  uint32_t refineColumn = 0;
  uint32_t refineGeometryColumn = 0;
  int32_t houseNumber = 0;
  bool collectCandidates = false;
  int32_t candidateCount = 0;
  int32_t resultCode = 0;
  int32_t nameResult = 0;
  int32_t locationResult = 0;
  int32_t regionResult = 0;
  DPOINT resultPoint{};
  COORDBLOCK coordBlock{};
  RowRef* resultRow = nullptr;
  double inset = 15.0;
  double offset = 10.0;
  int32_t offsetUnits = eUnitMetre;
  int32_t insetUnits = eUnitMetre;
  bool insetIsDistance = false;
};
