#include "geofind/gis/GisConverter.h"

#include <cmath>
#include <cstring>
#include <array>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <string>
#include <unordered_map>

#include <geodesic.h>
#include <proj.h>

#include "geofind/gis/ShortGeodesic.h"
#include "host/DistanceUnits.h"
#include "host/NumberUtil.h"

namespace gis {

namespace {

bool Finite(const DPOINT& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

uint64_t HashOf(const CoordInfoRecord& record) {
  uint64_t hash;
  std::memcpy(&hash, record.reserved, sizeof hash);
  return hash;
}

// Keeps a longitude within half a turn of `near`, so a move across the
// antimeridian does not jump to the other side of the table.
double Unwrapped(double lon, double near) {
  while (lon - near > 180.0) lon -= 360.0;
  while (lon - near < -180.0) lon += 360.0;
  return lon;
}

}  // namespace

// The exact solution, and the short form for the distances below its bound
// (most of a find's: the segments and the offsets from them).
struct GisConverter::Geodesic {
  Geodesic(double a, double f) : shortForm(a, f) { geod_init(&g, a, f); }
  geod_geodesic g;
  ShortGeodesic shortForm;
};

// PROJ transformations into this CRS from others (by CRS hash) and from this
// CRS to WGS 84. PROJ objects are not safe to share between threads, so one
// mutex guards the context and the inward transformations. The way to and
// from WGS 84 serves every answer of every thread (a web server converts
// each feature it sends): a few slots each hold a context and that
// transformation of their own, made alike, so that threads convert side by
// side; a thread tries the slot of its id first, then the others, and waits
// only when every one is busy.
struct GisConverter::Transforms {
  // Each with its own context and CRS object; the transformation is made
  // on the slot's first use.
  struct LonLatSlot {
    std::mutex mutex;
    PJ_CONTEXT* context = nullptr;
    PJ* own = nullptr;
    PJ* toLonLat = nullptr;
    bool tried = false;

    ~LonLatSlot() {
      proj_destroy(toLonLat);
      proj_destroy(own);
      proj_context_destroy(context);
    }
  };
  static constexpr std::size_t kLonLatSlots = 8;

  std::mutex mutex;
  PJ_CONTEXT* context = nullptr;
  PJ* own = nullptr;                          // this CRS
  std::unordered_map<uint64_t, PJ*> inward;   // writer's hash -> transformation (null: none)
  std::array<LonLatSlot, kLonLatSlots> lonLat;

  ~Transforms() {
    for (auto& entry : inward) proj_destroy(entry.second);
    proj_destroy(own);
    proj_context_destroy(context);
  }

  static PJ_CONTEXT* NewContext() {
    PJ_CONTEXT* made = proj_context_create();
    if (made != nullptr) {
      proj_log_level(made, PJ_LOG_NONE);
      proj_context_set_enable_network(made, 0);
    }
    return made;
  }

  static PJ* CreateCrs(PJ_CONTEXT* in, const GisCrs& crs) {
    PJ* made = proj_create(in, crs.definition.c_str());
    if (made == nullptr && crs.epsg != 0) {
      made = proj_create(in, ("EPSG:" + std::to_string(crs.epsg)).c_str());
    }
    return made;
  }

  // The context and this CRS's PJ; false when PROJ cannot read it.
  bool Ready(const GisCrs& crs) {
    if (context == nullptr) {
      context = NewContext();
      if (context == nullptr) return false;
    }
    if (own == nullptr) own = CreateCrs(context, crs);
    return own != nullptr;
  }

  PJ* CreateCrs(const GisCrs& crs) { return CreateCrs(context, crs); }

  // A transformation from `source` to `target` taking and giving x as
  // easting or longitude, or null.
  static PJ* Between(PJ_CONTEXT* in, PJ* source, PJ* target) {
    if (source == nullptr || target == nullptr) return nullptr;
    PJ* raw = proj_create_crs_to_crs_from_pj(in, source, target, nullptr, nullptr);
    if (raw == nullptr) return nullptr;
    PJ* normalized = proj_normalize_for_visualization(in, raw);
    proj_destroy(raw);
    return normalized;
  }
  PJ* Between(PJ* source, PJ* target) { return Between(context, source, target); }

  // A slot, locked, with its transformation to WGS 84 (null when PROJ has
  // none).
  std::pair<std::unique_lock<std::mutex>, PJ*> LonLat(const GisCrs& crs) {
    const std::size_t first = std::hash<std::thread::id>()(std::this_thread::get_id()) % kLonLatSlots;
    std::size_t chosen = first;
    std::unique_lock<std::mutex> lock(lonLat[first].mutex, std::try_to_lock);
    for (std::size_t step = 1; !lock.owns_lock() && step < kLonLatSlots; ++step) {
      chosen = (first + step) % kLonLatSlots;
      lock = std::unique_lock<std::mutex>(lonLat[chosen].mutex, std::try_to_lock);
    }
    if (!lock.owns_lock()) {
      chosen = first;
      lock = std::unique_lock<std::mutex>(lonLat[first].mutex);
    }
    LonLatSlot& slot = lonLat[chosen];
    if (!slot.tried) {
      slot.tried = true;
      slot.context = NewContext();
      if (slot.context != nullptr) slot.own = CreateCrs(slot.context, crs);
      if (slot.own != nullptr) {
        PJ* wgs84 = proj_create(slot.context, "EPSG:4326");
        slot.toLonLat = Between(slot.context, slot.own, wgs84);
        proj_destroy(wgs84);
      }
    }
    return {std::move(lock), slot.toLonLat};
  }

  static bool Apply(PJ* transform, const DPOINT& in, DPOINT* out) {
    PJ_COORD c = proj_coord(in.x, in.y, 0.0, HUGE_VAL);
    PJ_COORD r = proj_trans(transform, PJ_FWD, c);
    if (!std::isfinite(r.xy.x) || !std::isfinite(r.xy.y)) return false;
    out->x = r.xy.x;
    out->y = r.xy.y;
    return true;
  }
};

GisConverter::GisConverter(const GisCrs& crs, const CartesianFrame& frame)
    : crs_(crs),
      frame_(IsValidFrame(frame) ? frame : CartesianFrame()),
      writerId_(NewCoordWriterId()),
      transforms_(std::make_unique<Transforms>()),
      geodesic_(std::make_unique<Geodesic>(crs_.semiMajor > 0.0 ? crs_.semiMajor : 6378137.0,
                                           crs_.flattening)) {
  frame_.yDown = false;
  RegisterCrs(crs_);
}

GisConverter::~GisConverter() = default;

double GisConverter::RealDistance(const DPOINT& a, const DPOINT& b) const {
  if (crs_.IsGeographic()) {
    double k = crs_.degreesPerUnit;
    double metres = 0.0, azimuth = 0.0;
    if (a.x == b.x && a.y == b.y) return 0.0;
    if (geodesic_->shortForm.Inverse(a.y * k, a.x * k, b.y * k, b.x * k, &metres, &azimuth)) {
      return metres;
    }
    geod_inverse(&geodesic_->g, a.y * k, a.x * k, b.y * k, b.x * k, &metres, nullptr, nullptr);
    return metres;
  }
  return std::hypot(b.x - a.x, b.y - a.y) * crs_.metresPerUnit;
}

bool GisConverter::MovePointToDistance(const DPOINT* from, DPOINT* point, double distance, int unit,
                                       int32_t /*context*/, int /*reserved*/, int mode) {
  if (from == nullptr || point == nullptr) return false;
  if (!Finite(*from) || !Finite(*point) || !std::isfinite(distance)) return false;
  double metres = distance * UnitToMetres(unit);
  bool coincide = from->x == point->x && from->y == point->y;
  if (crs_.IsGeographic()) {
    double k = crs_.degreesPerUnit;
    double lat1 = from->y * k;
    double lon1 = from->x * k;
    double azimuth = mode == 0 ? 0.0 : 90.0;
    if (!coincide) {
      double s12 = 0.0;
      if (!geodesic_->shortForm.Inverse(lat1, lon1, point->y * k, point->x * k, &s12, &azimuth)) {
        geod_inverse(&geodesic_->g, lat1, lon1, point->y * k, point->x * k, &s12, &azimuth,
                     nullptr);
      }
    }
    double lat2 = 0.0;
    double lon2 = 0.0;
    if (!geodesic_->shortForm.Direct(lat1, lon1, azimuth, metres, &lat2, &lon2)) {
      geod_direct(&geodesic_->g, lat1, lon1, azimuth, metres, &lat2, &lon2, nullptr);
    }
    if (!std::isfinite(lat2) || !std::isfinite(lon2)) return false;
    point->x = Unwrapped(lon2, lon1) / k;
    point->y = lat2 / k;
    return true;
  }
  double units = metres / crs_.metresPerUnit;
  double dx = point->x - from->x;
  double dy = point->y - from->y;
  double length = std::hypot(dx, dy);
  if (coincide || length == 0.0) {
    dx = mode == 0 ? 0.0 : 1.0;
    dy = mode == 0 ? 1.0 : 0.0;
    length = 1.0;
  }
  point->x = from->x + dx / length * units;
  point->y = from->y + dy / length * units;
  return true;
}

bool GisConverter::TransformIn(const CoordInfoRecord& record, const DPOINT& location,
                               DPOINT* real) {
  uint64_t hash = record.kind == eCoordKindCartesian ? 0 : HashOf(record);
  bool sameSystem = (hash != 0 && hash == crs_.hash) ||
                    (record.crsCode != 0 && record.crsCode == crs_.epsg);
  if (sameSystem) {
    *real = location;
    return true;
  }
  // A Cartesian writer of another (or no) system cannot be placed.
  if (record.kind == eCoordKindCartesian || hash == 0) return false;
  std::lock_guard<std::mutex> lock(transforms_->mutex);
  if (!transforms_->Ready(crs_)) return false;
  auto found = transforms_->inward.find(hash);
  if (found == transforms_->inward.end()) {
    PJ* transform = nullptr;
    GisCrs writer;
    bool known = FindRegisteredCrs(hash, &writer);
    if (!known && record.crsCode != 0) {
      writer.epsg = record.crsCode;  // an unregistered system of a known code
      known = true;
    }
    if (known) {
      PJ* source = transforms_->CreateCrs(writer);
      transform = transforms_->Between(source, transforms_->own);
      proj_destroy(source);
    }
    found = transforms_->inward.emplace(hash, transform).first;
  }
  return found->second != nullptr && Transforms::Apply(found->second, location, real);
}

bool GisConverter::FromOutputPoint(const DPOINT* location, LPOINT* point, int count,
                                   const COORDBLOCK* info) {
  if (location == nullptr || point == nullptr || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    DPOINT real = location[i];
    if (info != nullptr && !IsZeroCoordInfo(info[i])) {
      CoordInfoRecord record = ReadCoordInfo(info[i]);
      if (record.magic != kCoordInfoMagic || record.version != kCoordInfoVersion) return false;
      if (record.kind != eCoordKindCartesian && record.kind != eCoordKindProjected &&
          record.kind != eCoordKindGeographic) {
        return false;
      }
      if (!TransformIn(record, location[i], &real)) return false;
    }
    if (!RealToTable(&real, &point[i], 1)) return false;
  }
  return true;
}

bool GisConverter::ToOutputPoint(const LPOINT* point, DPOINT* location, int count,
                                 COORDBLOCK* info) {
  if (point == nullptr || location == nullptr || count < 0) return false;
  if (!TableToReal(point, location, count)) return false;
  if (info != nullptr) {
    CoordInfoRecord record = NewCoordInfo(crs_.kind, writerId_, crs_.epsg);
    std::memcpy(record.reserved, &crs_.hash, sizeof crs_.hash);
    for (int i = 0; i < count; ++i) WriteCoordInfo(record, &info[i]);
  }
  return true;
}

int32_t GisConverter::GetDistanceContext() { return 0; }

// The frame never runs y downwards here (the constructor clears yDown).
bool GisConverter::RealToTable(const DPOINT* real, LPOINT* point, int count) {
  return RealToFrame(frame_, real, point, count);
}

bool GisConverter::TableToReal(const LPOINT* point, DPOINT* real, int count) {
  return FrameToReal(frame_, point, real, count);
}

int GisConverter::GetOrientation() { return 0; }

double GisConverter::GetDistance(const LPOINT* a, const LPOINT* b, int unit, int /*reserved*/) {
  if (a == nullptr || b == nullptr) return 0.0;
  DPOINT ra;
  DPOINT rb;
  TableToReal(a, &ra, 1);
  TableToReal(b, &rb, 1);
  return RealDistance(ra, rb) / UnitToMetres(unit);
}

bool GisConverter::RealToLonLat(const DPOINT& real, double* lon, double* lat) {
  if (lon == nullptr || lat == nullptr || !Finite(real)) return false;
  const auto [lock, transform] = transforms_->LonLat(crs_);
  DPOINT out;
  if (transform == nullptr || !Transforms::Apply(transform, real, &out)) return false;
  *lon = out.x;
  *lat = out.y;
  return true;
}

bool GisConverter::LonLatToReal(double lon, double lat, DPOINT* real) {
  if (real == nullptr || !std::isfinite(lon) || !std::isfinite(lat)) return false;
  const auto [lock, transform] = transforms_->LonLat(crs_);
  if (transform == nullptr) return false;
  PJ_COORD r = proj_trans(transform, PJ_INV, proj_coord(lon, lat, 0.0, HUGE_VAL));
  if (!std::isfinite(r.xy.x) || !std::isfinite(r.xy.y)) return false;
  *real = DPOINT{r.xy.x, r.xy.y};
  return true;
}

}  // namespace gis
