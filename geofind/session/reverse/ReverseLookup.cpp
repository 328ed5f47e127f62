#include "geofind/session/reverse/ReverseLookup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <sstream>
#include <utility>

#include "geofind/session/RowReader.h"
#include "geofind/session/reverse/RangeInverse.h"
#include "geofind/session/SideRange.h"
#include "geofind/session/reverse/RegionOfPoint.h"
#include "host/DistanceUnits.h"
#include "find/FindRules.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace geocoder {

namespace {

constexpr uint32_t kGeometryColumn = 0;
// Streets looked at around the point before one is chosen.
constexpr std::size_t kStreetsWeighed = 8;
// A point this close (metres) to where the placement puts a number of a
// segment, at the placement's offset, is that address: the inverse of a
// forward find, even where another street passes nearer.
constexpr double kPlacementTolerance = 0.05;
// Choosing among the streets around a point: each is weighed by its
// distance plus these (metres), because addresses stand on the streets
// and sides that carry numbers, beside a segment rather than beyond its
// end. A real country's address points put the right street first most
// often with about these weights (scripts/evaluate-reverse.py).
// Fitted on each half of the points alone, the weights came out alike
// and carried to the other half.
constexpr double kSidePenalty = 35.0;        // the side facing the point has no numbers
constexpr double kUnnumberedPenalty = 14.0;  // nor has the other side
constexpr double kEndPenalty = 5.0;          // the point lies beyond an end of the segment
// Per metre the point lies past that end: the farther, the likelier it
// stands on the next segment or a crossing street.
constexpr double kBeyondEndPenalty = 0.4;
// Per metre that the point's place along the segment lies outside the
// stretch where the facing side's houses stand (see OutsideHouses).
constexpr double kOutsideHousesPenalty = 0.2;
// An address point this close (metres) to the point is the house there,
// whatever street the segments and the points around suggest.
constexpr double kOwnPointMetres = 2.0;
// Two neighbouring points whose numbers lie farther apart than this leave
// no proportion to read between them (a street numbered as its houses were
// built: 12 beside 41): the street's nearest point is the better guess.
constexpr int64_t kProportionalSpan = 16;
// Address points farther than this (metres) from the point are no
// neighbours to interpolate between.
constexpr double kNeighbourMetres = 200.0;
// Beyond the table's extent by this much more than its own size, a point
// is taken for one in another coordinate system.
constexpr double kFarOutsideMetres = 10000.0;

[[noreturn]] void Refuse(const std::string& message) { throw Error(Error::Kind::kUsage, message); }

std::string Coordinates(double x, double y) {
  std::ostringstream text;
  text.precision(12);
  text << "(" << x << ", " << y << ")";
  return text.str();
}

// The range of the hit's `side` (1: columns 2, 3; 2: columns 4, 5).
SideRange RangeOf(const ReverseTables& tables, const SegmentHit& hit, int side) {
  if (!tables.addressColumns || (side != 1 && side != 2)) return {};
  const SegmentRanges& r = tables.segments->ranges(hit.entry);
  return side == 1 ? SideRange{r[0], r[1]} : SideRange{r[2], r[3]};
}

bool RowNumbered(const ReverseTables& tables, const SegmentHit& hit) {
  return RangeOf(tables, hit, 1).Numbered() || RangeOf(tables, hit, 2).Numbered();
}

// The address of `number` on `street` as the table writes one (number
// first or after the name), into `address`, reusing its storage.
void AssignAddress(const std::string& street, const std::string& number, bool numberAfterName,
                   std::string* address) {
  if (number.empty() || street.empty()) {
    address->assign(number.empty() ? street : number);
    return;
  }
  const std::string& first = numberAfterName ? street : number;
  const std::string& second = numberAfterName ? number : street;
  address->assign(first);
  address->push_back(' ');
  address->append(second);
}

// The row's name into `name`, reusing its storage.
void AssignName(const ReverseTables& tables, uint32_t row, std::string* name) {
  const MemTable& table = *tables.table->table;
  const char* text =
      tables.nameColumn < table.ColumnCount() ? table.GetText(row, tables.nameColumn) : nullptr;
  if (text != nullptr) {
    name->assign(text);
  } else {
    name->clear();
  }
}

std::string NameOf(const ReverseTables& tables, uint32_t row) {
  std::string name;
  AssignName(tables, row, &name);
  return name;
}

// An empty street whose texts and row keep their storage for the next.
void ResetStreet(ReverseStreet* street) {
  street->street.clear();
  street->number.clear();
  street->houseNumber.reset();
  street->address.clear();
  street->side.clear();
  street->distance = 0.0;
  street->position = 0.0;
  street->onStreet = Point();
  street->row.fid = 0;
  street->row.rowIndex = 0;
}

// The inset of the placement on `row`, in percent of its length.
double InsetPercent(const ReverseTables& tables, uint32_t row) {
  const SettingValues& s = tables.settings;
  if (!s.insetIsDistance) return s.inset;
  const VnGeometry* geometry = tables.table->table->GetGeometry(row, kGeometryColumn);
  const double length =
      geometry->GetLength(&tables.table->table->activeConverter(), s.insetUnits);
  return length > 0.0 ? s.inset * 100.0 / length : 0.0;
}

// The street and the number the hit's side carries there, into `into`
// (its storage reused).
void StreetAt(const ReverseTables& tables, const SegmentHit& hit, ReverseStreet* into) {
  ReverseStreet& street = *into;
  ResetStreet(&street);
  AssignName(tables, hit.row, &street.street);
  street.distance = hit.distance;
  street.side = hit.side == 1 ? "R" : hit.side == 2 ? "L" : "";
  const double percent = tables.segments->PercentAlong(hit);
  street.position = percent >= 0.0 ? percent / 100.0 : hit.t;
  const DPOINT foot = tables.segments->ground().ToReal(hit.foot);
  street.onStreet = Point{foot.x, foot.y};
  if (!ReadRowAtInto(*tables.table, hit.row, &street.row)) street.row = RowData();
  SideRange range = RangeOf(tables, hit, hit.side);
  if (hit.side == 0 && !range.Numbered()) {
    // On the line itself: the side that carries numbers.
    range = RangeOf(tables, hit, 1);
    if (!range.Numbered()) range = RangeOf(tables, hit, 2);
  }
  if (range.Numbered() && percent >= 0.0) {
    street.houseNumber = NumberAtPercent(range.from, range.to, percent, InsetPercent(tables, hit.row));
    street.number = std::to_string(*street.houseNumber);
  }
  AssignAddress(street.street, street.number, tables.settings.numberAfterName, &street.address);
}

// True when the placement of a number on the hit's side lands where the
// point is: at the offset from the line, at that number's share of it.
bool IsPlacedAddress(const ReverseTables& tables, const SegmentHit& hit) {
  const SettingValues& s = tables.settings;
  const double offset = s.offset * UnitToMetres(s.offsetUnits);
  if (!(std::fabs(hit.distance - std::fabs(offset)) <= kPlacementTolerance)) return false;
  const SideRange range = RangeOf(tables, hit, hit.side);
  const double percent = tables.segments->PercentAlong(hit);
  if (!range.Numbered() || percent < 0.0) return false;
  const double inset = InsetPercent(tables, hit.row);
  const int64_t n = NumberAtPercent(range.from, range.to, percent, inset);
  const double placed = PercentAlongRange(range.from, range.to, n, inset);
  const double metres = tables.segments->FirstPartMetres(hit.entry);
  return std::fabs(placed - percent) / 100.0 * metres <= kPlacementTolerance;
}

// The hit of a placed address among the pieces of the segments near the
// point (a placement stands off the piece it was put on, which need not be
// the piece nearest to it where the line bends); unset when none is.
std::optional<SegmentHit> PlacedAddress(const ReverseTables& tables, DPOINT point,
                                        const std::vector<SegmentHit>& hits,
                                        std::vector<SegmentHit>* pieces) {
  const SettingValues& s = tables.settings;
  const double offset = std::fabs(s.offset * UnitToMetres(s.offsetUnits));
  for (const SegmentHit& hit : hits) {
    if (hit.distance > offset + kPlacementTolerance) break;
    pieces->clear();
    tables.segments->PieceHits(hit, point, pieces);
    for (const SegmentHit& piece : *pieces) {
      if (IsPlacedAddress(tables, piece)) return piece;
    }
  }
  return std::nullopt;
}

// How far (metres) the hit's place along its segment lies outside the
// stretch where the houses of the side it faces stand. A range runs from
// the first house of a side to its last, which do not stand at the
// segment's ends: k numbers spread evenly leave about 1/(k+1) of the
// length free at each end, so a side of few numbers has its houses in the
// middle, and a point near a corner beside such a side most often belongs
// to the crossing street.
double OutsideHouses(const ReverseTables& tables, const SegmentHit& hit) {
  const SideRange range = RangeOf(tables, hit, hit.side);
  if (!range.Numbered()) return 0.0;
  const double percent = tables.segments->PercentAlong(hit);
  if (percent < 0.0) return 0.0;
  const int64_t span = std::llabs(int64_t{range.to} - range.from);
  const int64_t step = find_rules::SameParity(range.from, range.to) ? 2 : 1;
  const double numbers = static_cast<double>(span / step + 1);
  const double metres = tables.segments->FirstPartMetres(hit.entry);
  const double free = metres / (numbers + 1.0);
  const double along = percent / 100.0 * metres;
  return std::max({0.0, free - along, along - (metres - free)});
}

// A hit's distance plus what it lacks for an address to stand there.
double Weight(const ReverseTables& tables, const SegmentHit& hit) {
  double weight = hit.distance;
  if (!tables.addressColumns) return weight;
  if (!RangeOf(tables, hit, hit.side).Numbered()) weight += kSidePenalty;
  weight += kOutsideHousesPenalty * OutsideHouses(tables, hit);
  if (!RowNumbered(tables, hit)) weight += kUnnumberedPenalty;
  if (tables.segments->AtEnd(hit)) weight += kEndPenalty + kBeyondEndPenalty * hit.beyond;
  return weight;
}

// Where address points stand around the point, they rather than the
// ranges tell the street: a hit's distance, beyond an end as Weight has
// it, plus what its street's points lack there (PointsNearby).
double PointsWeight(const ReverseTables& tables, const SegmentHit& hit, PointsNearby* nearby) {
  double weight = hit.distance;
  if (tables.segments->AtEnd(hit)) weight += kEndPenalty + kBeyondEndPenalty * hit.beyond;
  return weight + nearby->Penalty(tables.streetPoints->StreetOfRow(hit.row));
}

// The hit the answer stands on: the placement of an address where the
// point is one, else the street weighed best (equally weighed: the first
// in table order).
SegmentHit Choose(const ReverseTables& tables, DPOINT point, const std::vector<SegmentHit>& hits,
                  const std::function<double(const SegmentHit&)>& weight,
                  std::vector<SegmentHit>* pieces) {
  if (!tables.addressColumns) return hits.front();
  if (std::optional<SegmentHit> placed = PlacedAddress(tables, point, hits, pieces)) {
    return *placed;
  }
  const SegmentHit* best = nullptr;
  double bestScore = std::numeric_limits<double>::infinity();
  for (const SegmentHit& hit : hits) {
    const double score = weight(hit);
    if (best == nullptr || score < bestScore || (score == bestScore && hit.row < best->row)) {
      bestScore = score;
      best = &hit;
    }
  }
  return *best;
}

// The number at the hit between the two neighbouring address points of
// its street, place and side along its segment (points of the segments
// beside it count by where they stand along its line drawn on), in
// proportion to the distances, rounded to the side's parity where the
// street is numbered odd-even; unset without a point on both hands.
struct PointsAround {
  int64_t number = 0;
  const StreetPoint* before = nullptr;
  const StreetPoint* after = nullptr;
};
std::optional<PointsAround> BetweenPoints(const ReverseTables& tables, const SegmentHit& hit,
                                          DPOINT point) {
  const StreetPoints& streetPoints = *tables.streetPoints;
  const uint32_t street = streetPoints.StreetOfRow(hit.row);
  if (street == StreetPoints::kNoStreet) return std::nullopt;
  const std::vector<StreetPoint>* all = &streetPoints.Street(street);
  const MemTable& table = *tables.table->table;
  const int64_t fid = table.GetFid(hit.row);
  const uint32_t place = streetPoints.PlaceOfSegment(fid);
  const NumberingScheme scheme = streetPoints.SchemeOfRow(hit.row);
  const VnGeometry* geometry = table.GetGeometry(hit.row, kGeometryColumn);
  if (geometry == nullptr || geometry->sections().empty()) return std::nullopt;
  std::vector<DPOINT> line;
  for (const LPOINT& v : geometry->sections()[0]) line.push_back(DPOINT{double(v.x), double(v.y)});
  const GroundScale ground = streetPoints.ground().ScaleAt(point);
  const LineScale scale{ground.x, ground.y};
  const LineFoot asked = FootOn(line, point, scale);
  if (line.size() < 2 || asked.offset == 0.0) return std::nullopt;
  PointsAround around;
  double before = -std::numeric_limits<double>::infinity();
  double after = std::numeric_limits<double>::infinity();
  for (const StreetPoint& p : *all) {
    if (!p.suffix.empty() || (place != 0 && p.place != 0 && p.place != place)) continue;
    const DPOINT at = p.table;
    const double dx = (at.x - point.x) * scale.x, dy = (at.y - point.y) * scale.y;
    if (dx * dx + dy * dy > kNeighbourMetres * kNeighbourMetres) continue;
    const LineFoot foot = FootOn(line, at, scale);
    if ((foot.offset < 0.0) != (asked.offset < 0.0)) continue;  // across the street
    // A point of another segment beside this one's stretch stands on
    // another part of the street (a loop, a bend): only those past its
    // ends continue its side.
    if (p.segmentFid != fid && !foot.beyond) continue;
    if (foot.extended <= asked.extended && foot.extended > before) {
      before = foot.extended;
      around.before = &p;
    }
    if (foot.extended >= asked.extended && foot.extended < after) {
      after = foot.extended;
      around.after = &p;
    }
  }
  if (around.before == nullptr || around.after == nullptr) return std::nullopt;
  const int64_t a = around.before->value, b = around.after->value;
  const double share = after > before ? (asked.extended - before) / (after - before) : 0.5;
  const double raw = double(a) + share * double(b - a);
  int64_t number = 0;
  if (scheme == NumberingScheme::kOddEven && SameSideNumbers(scheme, a, b)) {
    number = a + 2 * static_cast<int64_t>(std::llround((raw - double(a)) / 2.0));
  } else {
    number = static_cast<int64_t>(std::llround(raw));
  }
  around.number = std::clamp<int64_t>(number, std::min(a, b), std::max(a, b));
  return around;
}

// The answer of the address layer's point `hit`: its address as written.
void AnswerWithPoint(const ReverseTables& tables, const AddressPoints::Hit& hit,
                     const char* method, ReverseResult* result) {
  const AddressRecord record = tables.addresses->Record(hit.row);
  AddressPointMatch match;
  match.fid = record.fid;
  match.number = record.number;
  match.street = record.street;
  match.place = record.place;
  match.postcode = record.postcode;
  const std::optional<DPOINT> at = tables.addresses->PointOf(hit.row);
  if (at) match.point = Point{at->x, at->y};
  match.distance = hit.distance;
  result->found = true;
  result->method = method;
  if (!record.street.empty()) result->best.street = record.street;
  result->best.number = record.number;
  result->best.houseNumber.reset();
  char* end = nullptr;
  const long long n = std::strtoll(record.number.c_str(), &end, 10);
  if (!record.number.empty() && end != nullptr && *end == '\0') result->best.houseNumber = n;
  AssignAddress(result->best.street, result->best.number, tables.settings.numberAfterName,
                &result->best.address);
  result->addressPoint = std::move(match);
}

// The number on the chosen street from its points, where none stands at
// the point itself: between its two neighbours on the point's side when
// their numbers lie close enough for a proportion to mean something; else
// the street's nearest point within the address distance; else between
// those neighbours all the same; else the segment's range; else the
// street's nearest point around.
void AnswerFromStreetPoints(const ReverseTables& tables, const SegmentHit& chosen, DPOINT point,
                            double pointDistance, const PointsNearby& nearby,
                            ReverseResult* result) {
  const std::optional<PointsAround> around = BetweenPoints(tables, chosen, point);
  const std::optional<PointsNearby::House> house =
      nearby.NearestOf(tables.streetPoints->StreetOfRow(chosen.row));
  const bool proportional =
      around && std::llabs(int64_t{around->before->value} - around->after->value) <= kProportionalSpan;
  if (!proportional && house && house->metres <= pointDistance) {
    AnswerWithPoint(tables, AddressPoints::Hit{house->point->row, house->metres}, "addressPoint",
                    result);
    return;
  }
  if (around) {
    result->method = "interpolated";
    result->best.houseNumber = around->number;
    // The address as its neighbours write the street ("St. Georg-Strasse"
    // beside "Sankt Georg-Strasse").
    result->best.street = tables.addresses->Record(around->before->row).street;
    result->best.number = std::to_string(around->number);
    AssignAddress(result->best.street, result->best.number, tables.settings.numberAfterName,
                  &result->best.address);
    result->between = std::make_pair(tables.addresses->Record(around->before->row).number,
                                     tables.addresses->Record(around->after->row).number);
    return;
  }
  if (result->best.number.empty() && house) {
    AnswerWithPoint(tables, AddressPoints::Hit{house->point->row, house->metres}, "nearestPoint",
                    result);
  }
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The real point of the request in the table's system; checks it.
DPOINT RealPoint(const ReverseTables& tables, const ReverseRequest& request) {
  const gis::LoadedLayer& table = *tables.table;
  if (!std::isfinite(request.x) || !std::isfinite(request.y)) {
    Refuse("the point " + Coordinates(request.x, request.y) + " is not a pair of finite numbers");
  }
  if (request.lonlat) {
    if (std::fabs(request.x) > 180.0 || std::fabs(request.y) > 90.0) {
      Refuse("longitude and latitude " + Coordinates(request.x, request.y) +
             " are out of range (-180..180, -90..90)");
    }
    if (!table.crs.HasCrs()) {
      Refuse("the table has no coordinate system, so longitude and latitude cannot be placed "
             "on it; give the point in the table's coordinates");
    }
    DPOINT real{0.0, 0.0};
    if (!gis::FromLonLat(table, request.x, request.y, &real.x, &real.y)) {
      Refuse("longitude and latitude " + Coordinates(request.x, request.y) +
             " cannot be transformed into the table's coordinate system");
    }
    return real;
  }
  if (table.crs.IsGeographic()) {
    const double k = table.crs.degreesPerUnit > 0.0 ? table.crs.degreesPerUnit : 1.0;
    if (std::fabs(request.x * k) > 180.0 || std::fabs(request.y * k) > 90.0) {
      Refuse("the point " + Coordinates(request.x, request.y) +
             " is out of the range of longitude and latitude");
    }
  }
  return DPOINT{request.x, request.y};
}

// The point in table units; refuses one the table's units cannot hold or
// one so far outside the table that it is most likely in another system.
DPOINT TablePoint(const ReverseTables& tables, const ReverseRequest& request, DPOINT real) {
  const StreetSegments& segments = *tables.segments;
  const DPOINT point = segments.ground().ToTable(real);
  const LRECT extent = segments.extent();
  const GroundScale scale = segments.extentScale();
  const double marginX = (double(extent.xmax) - extent.xmin) + kFarOutsideMetres / scale.x;
  const double marginY = (double(extent.ymax) - extent.ymin) + kFarOutsideMetres / scale.y;
  const bool far = !(point.x >= extent.xmin - marginX && point.x <= extent.xmax + marginX &&
                     point.y >= extent.ymin - marginY && point.y <= extent.ymax + marginY);
  const double limit = 2147483647.0;
  if (far || std::fabs(point.x) > limit || std::fabs(point.y) > limit) {
    Refuse("the point " + Coordinates(request.x, request.y) +
           " lies far outside the table's extent" +
           (request.lonlat ? std::string()
                           : std::string(": if it is longitude and latitude, say so (--lonlat); "
                                         "points in another coordinate system must be converted "
                                         "into the table's first")));
  }
  return point;
}

}  // namespace

ReverseResult ReverseGeocode(const ReverseTables& tables, const ReverseRequest& request,
                             ReverseScratch* scratch) {
  ReverseResult result;
  ReverseGeocode(tables, request, scratch, &result);
  return result;
}

void ReverseGeocode(const ReverseTables& tables, const ReverseRequest& request,
                    ReverseScratch* scratch, ReverseResult* into) {
  const double maxDistance = request.maxDistance.value_or(tables.settings.maxDistance);
  const double pointDistance = request.addressPointDistance.value_or(tables.settings.addressDistance);
  if (!(maxDistance >= 0.0) || !std::isfinite(maxDistance) || !(pointDistance >= 0.0) ||
      !std::isfinite(pointDistance)) {
    Refuse("a reverse lookup's distances must be finite and not negative");
  }
  if (request.candidates < 0) Refuse("the number of candidates must not be negative");
  if (tables.segments->size() == 0) {
    throw Error(Error::Kind::kInput,
                tables.table->source + ": the table holds no street segments to look up");
  }
  const DPOINT real = RealPoint(tables, request);
  const DPOINT point = TablePoint(tables, request, real);

  ReverseResult& result = *into;
  result.found = false;
  result.method.clear();
  ResetStreet(&result.best);
  result.region.reset();
  result.lonlat.reset();
  result.addressPoint.reset();
  result.between.reset();
  result.candidates.clear();
  result.point = Point{real.x, real.y};
  double lon = 0.0, lat = 0.0;
  if (tables.table->crs.HasCrs() && gis::ToLonLat(*tables.table, real.x, real.y, &lon, &lat)) {
    result.lonlat = Point{lon, lat};
  }
  if (tables.regions != nullptr) {
    result.region = RegionOfPoint(*tables.table, real, *tables.regions, tables.regionColumn);
  }

  std::vector<SegmentHit>& hits = scratch->hits;
  hits.clear();
  NearestSearch search;
  search.maxMetres = maxDistance;
  search.count =
      std::max<std::size_t>(kStreetsWeighed, static_cast<std::size_t>(request.candidates) * 4);
  // Without a list of candidates, only the segments that may weigh less
  // than the best one are wanted, and those where a placement may stand.
  // The address points around weigh the streets where there are any.
  PointsNearby* nearby = nullptr;
  if (tables.streetPoints != nullptr) {
    scratch->nearby.Gather(*tables.streetPoints, point, &scratch->tree);
    if (!scratch->nearby.empty() && tables.addressColumns) nearby = &scratch->nearby;
  }
  const std::function<double(const SegmentHit&)> weight = [&tables, nearby](const SegmentHit& hit) {
    return nearby != nullptr ? PointsWeight(tables, hit, nearby) : Weight(tables, hit);
  };
  if (request.candidates == 0) {
    search.weight = &weight;
    search.keepWithin = std::fabs(tables.settings.offset * UnitToMetres(tables.settings.offsetUnits)) +
                        kPlacementTolerance;
  }
  tables.segments->Nearest(point, search, &scratch->tree, &hits);

  std::optional<SegmentHit> chosen;
  if (!hits.empty()) {
    chosen = Choose(tables, point, hits, weight, &scratch->pieces);
    result.found = true;
    StreetAt(tables, *chosen, &result.best);
    result.method = result.best.number.empty() ? "street" : "interpolated";
  }
  if (tables.addresses != nullptr) {
    std::optional<DPOINT> there = TransferPoint(*tables.table, real, tables.addresses->layer());
    std::optional<AddressPoints::Hit> hit;
    if (there) hit = tables.addresses->Nearest(*there, pointDistance, &scratch->tree);
    // The point there answers for its house; a point farther off only
    // as one of the chosen street's houses (AnswerFromStreetPoints).
    if (hit && (nearby == nullptr || !chosen || hit->distance <= kOwnPointMetres)) {
      AnswerWithPoint(tables, *hit, "addressPoint", &result);
    } else if (chosen && tables.streetPoints != nullptr) {
      AnswerFromStreetPoints(tables, *chosen, point, pointDistance, scratch->nearby, &result);
    }
  }
  if (request.candidates > 0) {
    std::vector<std::string> seen;
    for (const SegmentHit& hit : hits) {
      if (result.candidates.size() >= static_cast<std::size_t>(request.candidates)) break;
      const std::string key = Upper(NameOf(tables, hit.row));
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.push_back(key);
      result.candidates.emplace_back();
      StreetAt(tables, hit, &result.candidates.back());
    }
  }
  // No street answered: no row either (its storage was kept for one).
  if (!chosen) result.best.row.fields.clear();
}

}  // namespace geocoder
