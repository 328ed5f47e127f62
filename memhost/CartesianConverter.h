// A plane converter between table points (signed 32-bit units) and real
// points in metres.
#pragma once

#include <cstdint>

#include "host/VnTable.h"
#include "memhost/CoordInfo.h"

// How table units map onto the metric plane.
//   real.x = origin.x + table.x * resolution
//   real.y = origin.y + table.y * resolution   (y up, the default)
//   real.y = origin.y - table.y * resolution   (yDown: table y grows downwards)
struct CartesianFrame {
  double resolution = 0.001;  // metres per table unit; must be > 0 and finite
  DPOINT origin{0.0, 0.0};    // real point (metres) of table point (0, 0)
  bool yDown = false;         // table y runs against real y (GetOrientation 1)
};

// True when `frame` can be used: a finite positive resolution and a finite
// origin.
bool IsValidFrame(const CartesianFrame& frame);

// Table points into real points and back by `frame`, for every converter
// that maps its table onto real coordinates this way. RealToFrame rounds half
// away from zero and saturates to the int32 range; a real point that is not
// finite becomes (0, 0) and makes it return false. Both return false for
// null pointers or a negative count.
bool RealToFrame(const CartesianFrame& frame, const DPOINT* real, LPOINT* point, int count);
bool FrameToReal(const CartesianFrame& frame, const LPOINT* point, DPOINT* real, int count);

// The converter of an in-memory table. Output locations are real points in
// metres; the info record (memhost/CoordInfo.h) tags them as Cartesian and
// names this converter and the table's crsCode.
class CartesianConverter final : public CoordConverter {
 public:
  // `csys` is the owning table's coordinate system (its crsCode goes into
  // the info records); it may be null. An invalid frame is replaced by the
  // default frame.
  explicit CartesianConverter(const CartesianFrame& frame = CartesianFrame(),
                              const CSYS* csys = nullptr);

  // Distance between two real points (metres) is Euclidean. Moves `point`
  // to lie `distance` (in `unit`; unknown codes are metres) from `from`, on
  // the ray from `from` through the old `point`. When the two coincide the
  // ray runs towards positive real y (mode 0) or positive real x (any other
  // mode). A negative distance lands on the opposite side. False (point
  // unchanged) for null pointers or non-finite input.
  bool MovePointToDistance(const DPOINT* from, DPOINT* point, double distance, int unit,
                           int32_t context, int reserved, int mode) override;

  // `info` holds `count` records or is null (null and all-zero records read
  // as this table's real points). A Cartesian record of any writer is read as
  // real metres; an unknown magic, version or kind, or a crsCode that is
  // known on both sides and differs, makes the call fail. Points already
  // converted stay written.
  bool FromOutputPoint(const DPOINT* location, LPOINT* point, int count,
                       const COORDBLOCK* info) override;

  // Writes the real points (metres) and, when `info` is not null, one info
  // record per point.
  bool ToOutputPoint(const LPOINT* point, DPOINT* location, int count, COORDBLOCK* info) override;

  // Always 0; the plane needs no context.
  int32_t GetDistanceContext() override;

  // Rounds half away from zero and saturates to the int32 range. False when
  // a real coordinate is not finite (that point is set to (0, 0)).
  bool RealToTable(const DPOINT* real, LPOINT* point, int count) override;
  bool TableToReal(const LPOINT* point, DPOINT* real, int count) override;

  // 0 with y up, 1 with yDown.
  int GetOrientation() override;

  // Euclidean distance of the two real points, in `unit` (unknown codes are
  // metres); 0.0 for null pointers.
  double GetDistance(const LPOINT* a, const LPOINT* b, int unit, int reserved) override;

  const CartesianFrame& frame() const { return frame_; }
  // Changes the mapping; points converted before keep their old meaning.
  void SetFrame(const CartesianFrame& frame);
  void SetCoordSys(const CSYS* csys) { csys_ = csys; }
  // The number this converter writes as writerId; never 0.
  uint64_t writerId() const { return writerId_; }

 private:
  CartesianFrame frame_;
  const CSYS* csys_;
  uint64_t writerId_;
};
