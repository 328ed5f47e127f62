// Plain geometry of a drawing, in the street table's real coordinates
// (metres of a plane, or longitude and latitude in degrees).
#pragma once

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace mapview {

struct RealPoint {
  double x = 0.0;
  double y = 0.0;
};

// A run of vertices: a street part, or a ring of a region (closed
// implicitly).
typedef std::vector<RealPoint> Path;

struct RealBox {
  double xmin = std::numeric_limits<double>::infinity();
  double ymin = std::numeric_limits<double>::infinity();
  double xmax = -std::numeric_limits<double>::infinity();
  double ymax = -std::numeric_limits<double>::infinity();

  bool IsEmpty() const { return !(xmin <= xmax && ymin <= ymax); }
  double Width() const { return IsEmpty() ? 0.0 : xmax - xmin; }
  double Height() const { return IsEmpty() ? 0.0 : ymax - ymin; }
  RealPoint Centre() const { return {(xmin + xmax) / 2, (ymin + ymax) / 2}; }
  void Add(RealPoint p) {
    xmin = std::min(xmin, p.x);
    ymin = std::min(ymin, p.y);
    xmax = std::max(xmax, p.x);
    ymax = std::max(ymax, p.y);
  }
  void Add(const Path& path) {
    for (const RealPoint& p : path) Add(p);
  }
  void Add(const RealBox& box) {
    if (box.IsEmpty()) return;
    Add(RealPoint{box.xmin, box.ymin});
    Add(RealPoint{box.xmax, box.ymax});
  }
  bool Overlaps(const RealBox& other) const {
    return !IsEmpty() && !other.IsEmpty() && xmin <= other.xmax && other.xmin <= xmax &&
           ymin <= other.ymax && other.ymin <= ymax;
  }
  bool Contains(RealPoint p) const {
    return !IsEmpty() && p.x >= xmin && p.x <= xmax && p.y >= ymin && p.y <= ymax;
  }
};

// How real coordinates measure on the ground.
struct MapCrs {
  enum class Kind { kPlanar, kGeographic };
  Kind kind = Kind::kPlanar;
  // Planar: metres per real unit (1 for metres, 0.3048 for feet).
  double metresPerUnit = 1.0;
  // Geographic: degrees per real unit and the ellipsoid (WGS 84 by default).
  double degreesPerUnit = 1.0;
  double semiMajor = 6378137.0;
  double flattening = 1.0 / 298.257223563;
  // For the caption ("CH1903+ / LV95"); may be empty.
  std::string name;
};

}  // namespace mapview
