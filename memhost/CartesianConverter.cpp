#include "memhost/CartesianConverter.h"

#include <cmath>

#include "host/DistanceUnits.h"
#include "host/NumberUtil.h"

namespace {

bool Finite(const DPOINT& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

bool IsValidFrame(const CartesianFrame& frame) {
  return std::isfinite(frame.resolution) && frame.resolution > 0.0 &&
         std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y);
}

bool RealToFrame(const CartesianFrame& frame, const DPOINT* real, LPOINT* point, int count) {
  if (real == nullptr || point == nullptr || count < 0) return false;
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    if (!Finite(real[i])) {
      point[i] = LPOINT{0, 0};
      ok = false;
      continue;
    }
    double x = (real[i].x - frame.origin.x) / frame.resolution;
    double y = (real[i].y - frame.origin.y) / frame.resolution;
    point[i].x = DoubleToLong(x);
    point[i].y = DoubleToLong(frame.yDown ? -y : y);
  }
  return ok;
}

bool FrameToReal(const CartesianFrame& frame, const LPOINT* point, DPOINT* real, int count) {
  if (point == nullptr || real == nullptr || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    double y = static_cast<double>(point[i].y) * frame.resolution;
    real[i].x = frame.origin.x + static_cast<double>(point[i].x) * frame.resolution;
    real[i].y = frame.yDown ? frame.origin.y - y : frame.origin.y + y;
  }
  return true;
}

CartesianConverter::CartesianConverter(const CartesianFrame& frame, const CSYS* csys)
    : frame_(IsValidFrame(frame) ? frame : CartesianFrame()),
      csys_(csys),
      writerId_(NewCoordWriterId()) {}

void CartesianConverter::SetFrame(const CartesianFrame& frame) {
  frame_ = IsValidFrame(frame) ? frame : CartesianFrame();
}

bool CartesianConverter::MovePointToDistance(const DPOINT* from, DPOINT* point, double distance,
                                             int unit, int32_t /*context*/, int /*reserved*/,
                                             int mode) {
  if (from == nullptr || point == nullptr) return false;
  if (!Finite(*from) || !Finite(*point) || !std::isfinite(distance)) return false;
  double metres = distance * UnitToMetres(unit);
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

bool CartesianConverter::FromOutputPoint(const DPOINT* location, LPOINT* point, int count,
                                         const COORDBLOCK* info) {
  if (location == nullptr || point == nullptr || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    if (info != nullptr && !IsZeroCoordInfo(info[i])) {
      CoordInfoRecord record = ReadCoordInfo(info[i]);
      if (record.magic != kCoordInfoMagic || record.version != kCoordInfoVersion ||
          record.kind != eCoordKindCartesian) {
        return false;
      }
      uint32_t ownCode = csys_ != nullptr ? csys_->crsCode : 0;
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
    const CoordInfoRecord record =
        NewCoordInfo(eCoordKindCartesian, writerId_, csys_ != nullptr ? csys_->crsCode : 0);
    for (int i = 0; i < count; ++i) WriteCoordInfo(record, &info[i]);
  }
  return true;
}

int32_t CartesianConverter::GetDistanceContext() { return 0; }

bool CartesianConverter::RealToTable(const DPOINT* real, LPOINT* point, int count) {
  return RealToFrame(frame_, real, point, count);
}

bool CartesianConverter::TableToReal(const LPOINT* point, DPOINT* real, int count) {
  return FrameToReal(frame_, point, real, count);
}

int CartesianConverter::GetOrientation() { return frame_.yDown ? 1 : 0; }

double CartesianConverter::GetDistance(const LPOINT* a, const LPOINT* b, int unit,
                                       int /*reserved*/) {
  if (a == nullptr || b == nullptr) return 0.0;
  // The difference of two int32 coordinates fits a double exactly.
  double dx = (static_cast<double>(b->x) - a->x) * frame_.resolution;
  double dy = (static_cast<double>(b->y) - a->y) * frame_.resolution;
  return std::hypot(dx, dy) / UnitToMetres(unit);
}
