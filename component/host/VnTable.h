// The host's table interface: rows, cursors and the coordinate converter.
// Made objects come back through out-parameters, belong to the caller and
// are deleted through their virtual destructors. Success is a bool.
//
// No operation of these interfaces throws: a host reports every failure,
// running out of memory included, as a false result or a null object, and
// the component handles each of those. The component does not catch what a
// host throws nonetheless: the exception leaves the FindObject operation
// that made the call, what that operation had acquired may be lost, and the
// object is then fit only to be deleted.
#pragma once

#include <cstdint>
#include <vector>

#include "host/AllType.h"
#include "host/ColumnInfo.h"
#include "host/ExprPacket.h"
#include "host/PlatformTypes.h"

typedef std::vector<AllType*> AllTypeList;
typedef std::vector<ExprPacket*> ExprList;

// Names one row of one table (or no row yet).
class RowRef {
 public:
  virtual ~RowRef() = default;
  // A new reference to the same row, owned by the caller; null on failure.
  virtual RowRef* Clone() const = 0;
  // Makes this reference name the same row as `other`.
  virtual void Assign(const RowRef* other) = 0;
};

class RowIterator {
 public:
  virtual ~RowIterator() = default;
  // Makes `row` name the next row of the list, in list order; false at the end.
  virtual bool Next(RowRef* row) = 0;
};

class RowList {
 public:
  virtual ~RowList() = default;
  // Appends a copy of `row`; the caller keeps and may reuse its reference.
  virtual void Add(const RowRef* row) = 0;
  virtual void Clear() = 0;
  // A new iterator over the list, owned by the caller, or null.
  virtual RowIterator* CreateIterator() = 0;
};

// Common base of all cursors. Every cursor step copies the listed columns
// of the row it stops on into the row values, entry for entry.
class VnCursor {
 public:
  virtual ~VnCursor() = default;
  // Makes `row` name the row the cursor stands on; false when it stands on none.
  virtual bool GetCurrentRow(RowRef* row) = 0;
};

// Walks all rows in ascending order of the key column, equal keys adjacent
// in the table's row order. A step that fails leaves the cursor where it was.
class KeyCursor : public virtual VnCursor {
 public:
  // One row forward / back; false at the end / start.
  virtual bool MoveNext(int count) = 0;
  virtual bool MovePrev(int count) = 0;
  // Stops at the first row whose key is not before `key`; false when there
  // is none (the cursor then stands past the last row: no current row, the
  // row values empty, and a step back reaches the last row).
  virtual bool SeekKey(const AllType* key) = 0;
  // Stands on `row`; false when the row is not in the table.
  virtual bool GotoRow(const RowRef* row) = 0;
};

// Reads any row by its reference.
class RowCursor : public virtual VnCursor {
 public:
  virtual bool FetchRow(const RowRef* row) = 0;
};

// Walks the rows that satisfy a filter, in the table's row order.
class FilterCursor : public virtual VnCursor {
 public:
  virtual bool MoveNext() = 0;
};

// Turns table points into real points and output locations, and measures.
// Real coordinates are the table's real units (metres or degrees); output
// locations are what ToOutputPoint writes (here: real coordinates of the
// writing table, with the info record saying whose).
class CoordConverter {
 public:
  virtual ~CoordConverter() = default;

  // Moves `point` to lie `distance` (in `unit`) from `from`, in the direction
  // from `from` towards where `point` was. When the two coincide it moves
  // towards positive y (mode 0) or positive x (mode 1).
  virtual bool MovePointToDistance(const DPOINT* from, DPOINT* point, double distance, int unit,
                                   int32_t context, int reserved, int mode) = 0;

  // The table point of a location written by ToOutputPoint of this or
  // another table's converter (the info record tells whose).
  virtual bool FromOutputPoint(const DPOINT* location, LPOINT* point, int count,
                               const COORDBLOCK* info) = 0;

  // The location and info record of a table point.
  virtual bool ToOutputPoint(const LPOINT* point, DPOINT* location, int count,
                             COORDBLOCK* info) = 0;

  // Opaque value passed on to MovePointToDistance.
  virtual int32_t GetDistanceContext() = 0;

  virtual bool RealToTable(const DPOINT* real, LPOINT* point, int count) = 0;
  virtual bool TableToReal(const LPOINT* point, DPOINT* real, int count) = 0;

  // Odd when real y runs against table y.
  virtual int GetOrientation() = 0;

  // Distance of two table points in `unit`.
  virtual double GetDistance(const LPOINT* a, const LPOINT* b, int unit, int reserved) = 0;
};

class VnTable {
 public:
  virtual ~VnTable() = default;

  // A reference naming no row yet.
  virtual bool CreateRowRef(RowRef** row, int reserved) = 0;
  // An empty row list.
  virtual bool CreateRowList(RowList** list) = 0;
  // A cursor over the rows that satisfy `filter`; `*cursor` is set only on
  // success.
  virtual bool OpenFilterCursor(FilterCursor** cursor, AllTypeList* values, const ExprList* columns,
                                const ExprPacket* filter, int reserved1, int reserved2) = 0;
  virtual bool OpenRowCursor(RowCursor** cursor, AllTypeList* values, const ExprList* columns) = 0;
  // A cursor in the order `order` gives (records up to the first {0, 0});
  // order[0].column is a position in `columns`.
  virtual bool OpenKeyCursor(KeyCursor** cursor, AllTypeList* values, const ExprList* columns,
                             const ExprPacket* filter, const KeyOrder* order, int reserved) = 0;
  // Columns are numbered from 0.
  virtual uint32_t GetColumnCount() = 0;
  // Fills `info`; false for a column the table does not describe.
  virtual bool GetColumnInfo(uint32_t column, ColumnInfo* info) = 0;
  // An expression standing for the column.
  virtual bool CreateColumnExpr(uint32_t column, ExprPacket** expr) = 0;
  // The coordinate system of the table's objects (the table's).
  virtual const CSYS* GetCoordSys(int reserved) = 0;
  // The table's converter; it stays the table's.
  virtual bool GetCoordConverter(CoordConverter** converter) = 0;
};
