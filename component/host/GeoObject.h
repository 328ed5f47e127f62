// The geometry library. All coordinates are table coordinates.
#pragma once

#include <cstdint>

#include "host/PlatformTypes.h"

class CoordConverter;

enum OBJECT_TYPE : int {
  eObjNone = 0,      // no usable object
  eObjPoint = 1,
  eObjLine = 2,      // two vertices
  eObjPolyline = 4,  // sections of vertices, never joined
  eObjRegion = 5     // polygons: outer rings with their holes
};

enum eObjectInfo : int {
  eInfoSegmentCount = 770  // int: number of segments of the first section
};

// Called once per segment with its two end points; return false to stop.
typedef bool (*SegmentVisitor)(const LPOINT* start, const LPOINT* end, void* context);

class GeoObject {
 public:
  virtual ~GeoObject() = default;

  // One of OBJECT_TYPE; 0 means no usable object.
  virtual int GetType() const = 0;

  // Bounding rectangle; all zero for an empty object.
  virtual LRECT GetBounds() const = 0;

  // One point standing for the object: a point is itself, a line or
  // polyline the point halfway along its length, a region its centroid when
  // that lies inside, else the middle of the widest horizontal chord through
  // the middle of its bounds. (0, 0) for an empty object.
  virtual LPOINT GetRepresentativePoint() const = 0;

  // Length in `unit` measured by the converter; 0.0 for points and empty
  // objects, the outline for regions.
  virtual double GetLength(CoordConverter* converter, int unit) const = 0;

  // Copies `count` consecutive vertices of `section` from `first` on into
  // `out`; false (nothing written) when they do not exist.
  virtual bool GetVertices(int section, int first, LPOINT* out, int count) const = 0;

  // Moves a point object to `point`; no effect on other kinds.
  virtual void SetPoint(LPOINT point) = 0;

  // First and last vertex of the first section ((0, 0) when none).
  virtual LPOINT GetStartPoint() const = 0;
  virtual LPOINT GetEndPoint() const = 0;

  // Calls `visit` for each segment of every section (rings included), in
  // order, and stops when it returns false. The pointers stay valid until
  // `visit` returns, also while it runs a walk over another object.
  virtual void ForEachSegment(SegmentVisitor visit, void* context) const = 0;

  // A new empty object of `type` (1 gives a point at (0, 0)), or null.
  static GeoObject* Create(OBJECT_TYPE type);
  // An independent copy of `other`, or null.
  static GeoObject* Create(const GeoObject* other);
};

// Writes information `code` about `object` into `out`; false for an unknown
// code. eInfoSegmentCount writes an int.
bool GetObjectInfo(const GeoObject* object, eObjectInfo code, void* out);
