/*
 * Converts between integer table coordinates and real metres through a frame of origin, resolution
 * and optional downward y. Two helpers do the arithmetic for a point, and the array functions and
 * the converter's methods build on them. The constructor and SetFrame replace an invalid frame by
 * the default one, so the methods need not check it before dividing. Output locations are the same
 * real metres, accompanied by an info block that records kind, writer and CRS code.
 */
#include "memhost/CartesianConverter.h"

#include <cmath>

#include "host/DistanceUnits.h"
#include "host/NumberUtil.h"

namespace {

bool Finite(const DPOINT& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Metres, the unit the component asks for by default, without the walk of
// the unit table (whose metre is 1.0 too).
double MetresPer(int unit) { return unit == eUnitMetre ? 1.0 : UnitToMetres(unit); }

// One point of RealToFrame; false (and (0, 0)) when it is not finite.
inline bool PointToFrame(const CartesianFrame& frame, const DPOINT& real, LPOINT* point) {
  if (!Finite(real)) {
    *point = LPOINT{0, 0};
    return false;
  }
  // With origin (1000,2000), resolution 0.5 and y down, the real point (1010,2020) becomes
  // (20,-40). The sign is changed while y is still a double, since the lowest integer has no
  // positive counterpart.
  const double x = (real.x - frame.origin.x) / frame.resolution;
  const double y = (real.y - frame.origin.y) / frame.resolution;
  point->x = DoubleToLong(x);
  point->y = DoubleToLong(frame.yDown ? -y : y);
  return true;
}

// The inverse of PointToFrame up to the rounding to whole table units: (20,-40) in the frame above
// gives (1010,2020) again.
inline void PointToReal(const CartesianFrame& frame, const LPOINT& point, DPOINT* real) {
  const double y = static_cast<double>(point.y) * frame.resolution;
  real->x = frame.origin.x + static_cast<double>(point.x) * frame.resolution;
  real->y = frame.yDown ? frame.origin.y - y : frame.origin.y + y;
}

}  // namespace

// A zero resolution would divide by zero in PointToFrame, and a negative one would mirror both
// axes.
bool IsValidFrame(const CartesianFrame& frame) {
  return std::isfinite(frame.resolution) && frame.resolution > 0.0 &&
         std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y);
}

bool RealToFrame(const CartesianFrame& frame, const DPOINT* real, LPOINT* point, int count) {
  if (real == nullptr || point == nullptr || count < 0) return false;
  bool ok = true;
  // The conversion stands before ok so that it runs for every point; the other way round, the
  // first bad point would stop the rest from being written.
  for (int i = 0; i < count; ++i) ok = PointToFrame(frame, real[i], &point[i]) && ok;
  return ok;
}

bool FrameToReal(const CartesianFrame& frame, const LPOINT* point, DPOINT* real, int count) {
  if (point == nullptr || real == nullptr || count < 0) return false;
  for (int i = 0; i < count; ++i) PointToReal(frame, point[i], &real[i]);
  return true;
}

// The pointer csys may be null, which counts as CRS code 0. It is kept and read on later calls, so
// the object must outlive the converter.
CartesianConverter::CartesianConverter(const CartesianFrame& frame, const CSYS* csys)
    : frame_(IsValidFrame(frame) ? frame : CartesianFrame()),
      csys_(csys),
      writerId_(NewCoordWriterId()) {}

void CartesianConverter::SetFrame(const CartesianFrame& frame) {
  frame_ = IsValidFrame(frame) ? frame : CartesianFrame();
}

// The point is both input and output: its old position only gives the direction, and it ends at
// the given distance from the start. From (0,0) with point (3,4) and 10 metres the length is 5 and
// the result (6,8). A negative distance leads to the opposite side.
bool CartesianConverter::MovePointToDistance(const DPOINT* from, DPOINT* point, double distance,
                                             int unit, int32_t /*context*/, int /*reserved*/,
                                             int mode) {
  if (from == nullptr || point == nullptr) return false;
  if (!Finite(*from) || !Finite(*point) || !std::isfinite(distance)) return false;
  double metres = distance * MetresPer(unit);
  double dx = point->x - from->x;
  double dy = point->y - from->y;
  double length = std::hypot(dx, dy);
  if (length == 0.0) {
    // Coincident: mode 0 goes towards positive real y, any other mode
    // towards positive real x.
    dx = mode == 0 ? 0.0 : 1.0;
    dy = mode == 0 ? 1.0 : 0.0;
    length = 1.0;
  }
  point->x = from->x + dx / length * metres;
  point->y = from->y + dy / length * metres;
  return true;
}

// Checks and converts point by point, so a failure at one location leaves the earlier points
// already written. Without info, or with an all-zero block, a location is taken as it is.
bool CartesianConverter::FromOutputPoint(const DPOINT* location, LPOINT* point, int count,
                                         const COORDBLOCK* info) {
  if (location == nullptr || point == nullptr || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    if (info != nullptr && !IsZeroCoordInfo(info[i])) {
      CoordInfoRecord record = ReadCoordInfo(info[i]);
      // Magic and version come first, because the other fields only have their meaning in a record
      // of this layout.
      if (record.magic != kCoordInfoMagic || record.version != kCoordInfoVersion ||
          record.kind != eCoordKindCartesian) {
        return false;
      }
      uint32_t ownCode = csys_ != nullptr ? csys_->crsCode : 0;
      // A code of 0 on either side means that none is given, so only two different non-zero codes
      // are refused.
      if (record.crsCode != 0 && ownCode != 0 && record.crsCode != ownCode) return false;
    }
    // Own, unwritten and Cartesian locations alike are real metres.
    if (!RealToTable(&location[i], &point[i], 1)) return false;
  }
  return true;
}

bool CartesianConverter::ToOutputPoint(const LPOINT* point, DPOINT* location, int count,
                                       COORDBLOCK* info) {
  if (point == nullptr || location == nullptr || count < 0) return false;
  if (!TableToReal(point, location, count)) return false;
  if (info != nullptr) {
    // One record serves all the points, since kind, writer and CRS code are the same for each.
    const CoordInfoRecord record =
        NewCoordInfo(eCoordKindCartesian, writerId_, csys_ != nullptr ? csys_->crsCode : 0);
    for (int i = 0; i < count; ++i) WriteCoordInfo(record, &info[i]);
  }
  return true;
}

// A constant is enough, as MovePointToDistance ignores its context argument.
int32_t CartesianConverter::GetDistanceContext() { return 0; }

// One point, the common call, without the loop of RealToFrame.
bool CartesianConverter::RealToTable(const DPOINT* real, LPOINT* point, int count) {
  if (count == 1 && real != nullptr && point != nullptr) return PointToFrame(frame_, *real, point);
  return RealToFrame(frame_, real, point, count);
}

bool CartesianConverter::TableToReal(const LPOINT* point, DPOINT* real, int count) {
  // Null pointers and other counts go on to FrameToReal, which rejects nulls and negative counts
  // and accepts a count of 0.
  if (count == 1 && point != nullptr && real != nullptr) {
    PointToReal(frame_, *point, real);
    return true;
  }
  return FrameToReal(frame_, point, real, count);
}

int CartesianConverter::GetOrientation() { return frame_.yDown ? 1 : 0; }

// Origin and y direction are left out because they do not change a length. A difference of (3,4)
// at resolution 0.5 is 2.5 metres, which is then divided by the metres per unit. A null point
// gives 0.
double CartesianConverter::GetDistance(const LPOINT* a, const LPOINT* b, int unit,
                                       int /*reserved*/) {
  if (a == nullptr || b == nullptr) return 0.0;
  // The difference of two int32 coordinates fits a double exactly.
  double dx = (static_cast<double>(b->x) - a->x) * frame_.resolution;
  // The cast applies before the subtraction, which could overflow in int32 for points far apart.
  double dy = (static_cast<double>(b->y) - a->y) * frame_.resolution;
  return std::hypot(dx, dy) / MetresPer(unit);
}
