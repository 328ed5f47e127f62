// Reads the regions of a refining table that contain a point: a filter
// cursor over the table selects the rows whose geometry holds the point and
// copies each such row's region name into one value.
#pragma once

#include <cstdint>

#include "host/AllType.h"
#include "host/ExprPacket.h"
#include "host/GeoObject.h"
#include "host/Memory.h"
#include "host/PlatformTypes.h"
#include "host/VnTable.h"

// One query at a time: Open, NextRegion until it gives false, Close.
// Make it with FallocNew (null when memory is short) and delete it with
// delete; the destructor closes an open query.
//
// The query keeps the name and geometry columns of the table, with the
// column list and the row buffer that its cursor fills. The list and the
// buffer hold one entry each, the name; the geometry column is only filtered
// on. Any member the table or the value library could not make stays null
// and is left out of the lists, and every Open then fails.
class RegionQuery final : public FallocObject {
 public:
  // Asks `table` for the expressions of `nameColumn` and `geometryColumn`
  // and makes the point value the filter compares with. Never throws.
  // REQUIRES: table is not null and outlives the query.
  RegionQuery(VnTable* table, uint32_t nameColumn, uint32_t geometryColumn);
  ~RegionQuery();

  RegionQuery(const RegionQuery&) = delete;
  RegionQuery& operator=(const RegionQuery&) = delete;

  // Starts a query for `point`, in the table's own coordinates. False when a
  // query is already open, a member is missing, or the filter or its cursor
  // cannot be made (no query is open then).
  bool Open(LPOINT point);

  // Steps to the next region that holds the point and lends its name value
  // in *value (the query's nameValue, refilled by the next step). False when
  // no query is open or no region is left; *value is then not written.
  bool NextRegion(const AllType** value);

  // Ends the open query; harmless when none is open.
  void Close();

  VnTable* table = nullptr;            // not owned
  ExprPacket* nameExpr = nullptr;      // owned; the name column
  ExprPacket* geometryExpr = nullptr;  // owned; the geometry column, not listed
  ExprList columnExprs;                // nameExpr only; the list does not own it
  AllTypeList rowValues;               // nameValue only; the list does not own it
  AllType* nameValue = nullptr;        // owned; receives the current row's name
  FilterCursor* cursor = nullptr;      // owned; null when no query is open
  ExprPacket* filterExpr = nullptr;    // owned; null when no query is open
  AllType* pointValue = nullptr;       // owned; holds pointGeometry
  GeoObject* pointGeometry = nullptr;  // a point; owned by pointValue

 private:
  // True when both expressions and the name value were made and listed.
  bool IsComplete() const;
};
