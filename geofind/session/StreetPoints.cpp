/*
 * Indexes address points by canonical street name and answers from them where a house number
 * stands: on a point of its own (OwnPoint) or between two neighbouring numbers (Interpolate). It
 * also finds the points near a position and the street of a segment row. The constructor's order
 * matters: places first, then the points, then their sorting and the segments' rows, and last
 * IndexStreets, which stores positions in the sorted lists. Points are kept in real and in table
 * coordinates; ground distances come from table differences multiplied by the local scale.
 */
#include "geofind/session/StreetPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "geofind/session/typed/CanonicalName.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace geocoder {

namespace {

constexpr uint32_t kGeometryColumn = 0;
// Small enough that a number always fits the int32_t it is cast to.
constexpr int64_t kLargestNumber = 999999999;
// Marks a segment that a point refers to but for which no row has been found in the street table.
constexpr uint32_t kNoRow = std::numeric_limits<uint32_t>::max();
// Two neighbours farther apart than this (metres) are no neighbours: a gap
// that long holds a crossing, a park or another place of the same name.
constexpr double kMaxNeighbourMetres = 500.0;

// Gives 16, 16a, 16b, 18: an empty suffix sorts first. Among relies on that when it keeps the
// first of equal lower numbers. The row breaks ties, so the order does not depend on the sort.
bool Before(const StreetPoint& a, const StreetPoint& b) {
  return std::tie(a.value, a.suffix, a.row) < std::tie(b.value, b.suffix, b.row);
}

}  // namespace

// Splits the folded text after its leading digits: "12a" becomes 12 and "a". Text that does not
// start with a digit, a value of 0 and a value above the limit give nothing.
std::optional<NumberParts> SplitNumber(std::string_view text) {
  const std::string folded = NumberKey(text);
  std::size_t at = 0;
  int64_t value = 0;
  while (at < folded.size() && folded[at] >= '0' && folded[at] <= '9') {
    value = value * 10 + (folded[at] - '0');
    // Tested after each digit, so a very long run of digits stops here before the 64-bit value can
    // overflow.
    if (value > kLargestNumber) return std::nullopt;
    ++at;
  }
  if (at == 0 || value == 0) return std::nullopt;
  return NumberParts{static_cast<int32_t>(value), folded.substr(at)};
}

// The suffixes to try when a number's own has no point, nearest first: "c" gives "b", "a" and the
// empty one, "a" just the empty one. A suffix of several characters also falls back straight to
// the plain number, and a plain number has no fallback.
std::vector<std::string> FallbackSuffixes(const std::string& suffix) {
  std::vector<std::string> lower;
  if (suffix.empty()) return lower;
  if (suffix.size() == 1 && suffix[0] > 'a' && suffix[0] <= 'z') {
    for (char c = static_cast<char>(suffix[0] - 1); c >= 'a'; --c) lower.emplace_back(1, c);
  }
  lower.emplace_back();
  return lower;
}

StreetPoints::StreetPoints(const AddressPoints& points, const gis::LoadedLayer& streets,
                           uint32_t nameColumn,
                           const std::unordered_map<int64_t, std::string>& segmentRegions)
    : streets_(streets), ground_(streets) {
  // Done before the points are read, because they look their place up here. A segment with an
  // empty region gets no entry.
  for (const auto& [fid, region] : segmentRegions) {
    if (!region.empty()) segmentPlaces_[fid] = Intern(CanonicalName(region));
  }
  for (uint32_t row = 0; row < points.size(); ++row) {
    const AddressRecord record = points.Record(row);
    const std::optional<NumberParts> number = SplitNumber(record.number);
    const std::optional<DPOINT> at = points.PointOf(row);
    // A point without a usable number, a street name or a position can answer nothing and is left
    // out.
    if (!number || record.street.empty() || !at) continue;
    StreetPoint point;
    point.row = row;
    point.value = number->value;
    point.suffix = number->suffix;
    point.at = *at;
    point.table = ground_.ToTable(*at);
    point.segmentFid = record.segmentFid;
    point.side = record.side.empty() ? 0 : record.side[0];
    const auto region = segmentPlaces_.find(record.segmentFid);
    // The region of the matched segment goes before the place written on the point, so that points
    // and segments of one region share one id even when the point spells its town differently.
    if (region != segmentPlaces_.end()) {
      point.place = region->second;
    } else if (!record.place.empty()) {
      point.place = Intern(CanonicalName(record.place));
    }
    // Notes which segments matter; the rows are filled in by the pass over the street table below.
    // emplace leaves an existing entry alone, so many points may name the same segment.
    if (point.segmentFid != 0) segmentRows_.emplace(point.segmentFid, kNoRow);
    byStreet_[CanonicalName(record.street)].push_back(std::move(point));
  }
  // Must come before IndexStreets, which records each point by its index in its list.
  for (auto& [name, list] : byStreet_) std::sort(list.begin(), list.end(), Before);
  const MemTable& table = *streets.table;
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const auto found = segmentRows_.find(table.GetFid(row));
    if (found != segmentRows_.end()) found->second = row;
  }
  schemeColumn_ = table.FindColumn("SCHEME");
  IndexStreets(nameColumn);
}

// A street's id is its position in streetList_, and a tree entry's number is its position in
// located_, which leads back to street and point. After that each table row gets its street, first
// by its name, then through the points matched to it.
void StreetPoints::IndexStreets(uint32_t nameColumn) {
  // The keys are views of the names held by byStreet_, so no text is copied.
  std::unordered_map<std::string_view, uint32_t> ids;
  std::vector<BoxTree::Entry> entries;
  for (const auto& [name, list] : byStreet_) {
    const auto id = static_cast<uint32_t>(streetList_.size());
    ids.emplace(name, id);
    streetList_.push_back(&list);
    for (uint32_t i = 0; i < list.size(); ++i) {
      const DPOINT at = list[i].table;
      const LPOINT p{static_cast<int32_t>(std::lround(at.x)), static_cast<int32_t>(std::lround(at.y))};
      // A point enters the tree as a box without extent. Its number is the size of located_ before
      // the matching push_back, so these two steps must stay together and in this order.
      entries.push_back({LRECT{p.x, p.y, p.x, p.y}, static_cast<uint32_t>(located_.size())});
      located_.push_back(Located{id, i});
    }
  }
  tree_.Build(std::move(entries));
  const MemTable& table = *streets_.table;
  rowStreets_.assign(table.RowCount(), kNoStreet);
  // Without a valid name column each row stays at kNoStreet.
  if (nameColumn >= table.ColumnCount()) return;
  std::unordered_map<std::string, uint32_t> byName;  // as written, to fold each name once
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const char* name = table.GetText(row, nameColumn);
    if (name == nullptr || *name == '\0') continue;
    auto [at, added] = byName.emplace(name, kNoStreet);
    // A name that no point bears is remembered too, as kNoStreet, so it is not folded again on its
    // next row.
    if (added) {
      const auto found = ids.find(CanonicalName(name));
      if (found != ids.end()) at->second = found->second;
    }
    rowStreets_[row] = at->second;
  }
  // A segment whose name no point bears takes the street of the points
  // matched to it ("St. Georg-Strasse" on "Sankt Georg-Strasse").
  for (uint32_t id = 0; id < streetList_.size(); ++id) {
    for (const StreetPoint& p : *streetList_[id]) {
      const auto found = segmentRows_.find(p.segmentFid);
      if (found == segmentRows_.end() || found->second == kNoRow) continue;
      // Fills gaps only: a street found by name stays, and when points of two streets are matched
      // to the same segment, the lower id keeps it.
      uint32_t& street = rowStreets_[found->second];
      if (street == kNoStreet) street = id;
    }
  }
}

uint32_t StreetPoints::StreetOfRow(uint32_t row) const {
  return row < rowStreets_.size() ? rowStreets_[row] : kNoStreet;
}


// `point` is in table coordinates, `metres` on the ground. Results are appended to `near`, which
// is not cleared first.
void StreetPoints::Near(DPOINT point, double metres, BoxTree::Scratch* scratch,
                        std::vector<NearPoint>* near) const {
  const double limit2 = metres * metres;
  // The tree works with squared distances, hence the root on each result. The callback hands back
  // the unchanged limit, so a close point does not narrow the search for the others.
  tree_.Nearest(point, ground_.ScaleAt(point), limit2, scratch,
                [&](uint32_t entry, double distance2) {
                  const Located& at = located_[entry];
                  near->push_back(NearPoint{at.street, at.index, std::sqrt(distance2)});
                  return limit2;
                });
}

// Ids start at 1 because 0 stands for an unknown place. The first key gets 1, the second 2, and a
// key seen before keeps the id it has.
uint32_t StreetPoints::Intern(const std::string& key) {
  return places_.emplace(key, static_cast<uint32_t>(places_.size() + 1)).first->second;
}

uint32_t StreetPoints::PlaceOfSegment(int64_t fid) const {
  const auto found = segmentPlaces_.find(fid);
  return found == segmentPlaces_.end() ? 0 : found->second;
}

// Gives 0 for a region that no segment or point names; in a Query the same 0 leaves the place
// open.
uint32_t StreetPoints::PlaceNamed(std::string_view region) const {
  const auto found = places_.find(CanonicalName(region));
  return found == places_.end() ? 0 : found->second;
}

// Falls back to odd and even sides when the table has no SCHEME column, the row does not exist,
// the cell has no text or the text names no scheme.
NumberingScheme StreetPoints::SchemeOfRow(uint32_t row) const {
  if (schemeColumn_ <= 0 || row >= streets_.table->RowCount()) return NumberingScheme::kOddEven;
  const char* text = streets_.table->GetText(row, static_cast<uint32_t>(schemeColumn_));
  if (text == nullptr) return NumberingScheme::kOddEven;
  return NumberingSchemeNamed(text).value_or(NumberingScheme::kOddEven);
}

// Null, not an empty list, when no point bears the name.
const std::vector<StreetPoint>* StreetPoints::PointsOf(std::string_view street) const {
  const auto found = byStreet_.find(CanonicalName(street));
  return found == byStreet_.end() ? nullptr : &found->second;
}

// Returns the first section's vertices in table coordinates, or nothing when the segment has no
// row or geometry. `scale` is then left unset, so test the line before using it. It is taken at
// the middle vertex and serves for the whole line.
std::vector<DPOINT> StreetPoints::LineOf(int64_t fid, LineScale* scale) const {
  std::vector<DPOINT> line;
  const auto found = segmentRows_.find(fid);
  if (found == segmentRows_.end() || found->second == kNoRow) return line;
  const VnGeometry* geometry = streets_.table->GetGeometry(found->second, kGeometryColumn);
  if (geometry == nullptr || geometry->sections().empty()) return line;
  for (const LPOINT& v : geometry->sections()[0]) line.push_back(DPOINT{double(v.x), double(v.y)});
  if (!line.empty()) {
    const GroundScale ground = ground_.ScaleAt(line[line.size() / 2]);
    *scale = LineScale{ground.x, ground.y};
  }
  return line;
}

// Picks the street's points that may belong to the query's place, in their sorted order. If the
// place is open and the nearest point has none either, the whole street is returned.
std::vector<const StreetPoint*> StreetPoints::InPlace(const Query& query) const {
  std::vector<const StreetPoint*> chosen;
  const std::vector<StreetPoint>* all = PointsOf(query.street);
  if (all == nullptr) return chosen;
  uint32_t place = query.place;
  if (place == 0 && query.near) {
    // The place of the street's point nearest to where the ranges put it.
    double best = std::numeric_limits<double>::infinity();
    for (const StreetPoint& p : *all) {
      const double d = std::hypot(p.at.x - query.near->x, p.at.y - query.near->y);
      if (d < best) {
        best = d;
        place = p.place;
      }
    }
  }
  // A point of no known place may stand in any.
  for (const StreetPoint& p : *all) {
    if (place == 0 || p.place == place || p.place == 0) chosen.push_back(&p);
  }
  return chosen;
}

// Tries the exact suffix first, then the lower ones: 16c, 16b, 16a, 16. The second member of the
// result is true when a lower one had to serve.
std::optional<StreetPoints::Own> StreetPoints::OwnPoint(const Query& query, double unique) const {
  const std::vector<const StreetPoint*> street = InPlace(query);
  std::vector<std::string> suffixes{query.number.suffix};
  for (std::string& s : FallbackSuffixes(query.number.suffix)) suffixes.push_back(std::move(s));
  const DPOINT scale = [&] {
    const GroundScale g = ground_.ScaleAt(ground_.ToTable(query.near.value_or(DPOINT{0, 0})));
    return DPOINT{g.x, g.y};
  }();
  for (std::size_t i = 0; i < suffixes.size(); ++i) {
    const StreetPoint* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    bool several = false;
    for (const StreetPoint* p : street) {
      if (p->value != query.number.value || p->suffix != suffixes[i]) continue;
      // With a position given, the nearest of several points with this number wins, and they
      // cannot make the answer ambiguous.
      if (query.near) {
        const double d = std::hypot(p->at.x - query.near->x, p->at.y - query.near->y);
        if (d < bestDistance) {
          bestDistance = d;
          best = p;
        }
      } else if (best == nullptr) {
        best = p;
      } else if (query.place == 0) {
        const DPOINT a = ground_.ToTable(best->at), b = ground_.ToTable(p->at);
        // Neither place nor position is known: points of the same number farther apart than
        // `unique` may belong to two streets of one name.
        several |= std::hypot((a.x - b.x) * scale.x, (a.y - b.y) * scale.y) > unique;
      }
    }
    // An ambiguous number ends the search; a lower suffix would be no better evidence of which
    // street is meant.
    if (several) return std::nullopt;
    if (best != nullptr) return Own{best, i > 0};
  }
  return std::nullopt;
}

std::optional<StreetPoints::Between> StreetPoints::Interpolate(const Query& query,
                                                                double unique) const {
  if (!query.number.suffix.empty() && query.number.suffix[0] >= 'a' &&
      query.number.suffix[0] <= 'z') {
    // 16c without a point of 16: between 16 and its successor is no
    // proportion of the numbers.
    return std::nullopt;
  }
  const std::vector<const StreetPoint*> street = InPlace(query);
  const std::optional<Between> between = Among(street, query);
  if (!between || query.place != 0 || query.near) return between;
  // Neither a place nor a point to be near: the street's points of every
  // place they name must put the number where all of them do (points that
  // write their town two ways, "New York" and "New York City", or none),
  // else the street is two streets of one name.
  std::vector<uint32_t> places;
  for (const StreetPoint* p : street) {
    if (p->place != 0 && std::find(places.begin(), places.end(), p->place) == places.end()) {
      places.push_back(p->place);
    }
  }
  // With fewer than two named places there is nothing to compare.
  if (places.size() < 2) return between;
  const DPOINT a = ground_.ToTable(between->at);
  const GroundScale g = ground_.ScaleAt(a);
  for (const uint32_t place : places) {
    Query inPlace = query;
    inPlace.place = place;
    const std::optional<Between> there = Among(InPlace(inPlace), inPlace);
    // A place whose points do not enclose the number has no say.
    if (!there) continue;
    const DPOINT b = ground_.ToTable(there->at);
    if (std::hypot((a.x - b.x) * g.x, (a.y - b.y) * g.y) > unique) return std::nullopt;
  }
  return between;
}

// Finds the closest number below and above on the same side and places the number in proportion.
// Between 12 and 20, number 14 lies at t = 2 / 8 = 0.25.
std::optional<StreetPoints::Between> StreetPoints::Among(
    const std::vector<const StreetPoint*>& street, const Query& query) const {
  const int64_t n = query.number.value;
  const StreetPoint* lower = nullptr;
  const StreetPoint* higher = nullptr;
  for (const StreetPoint* p : street) {
    // Points with the number itself are no neighbours; leaving them out also keeps the divisor
    // below above zero.
    if (!SameSideNumbers(query.scheme, p->value, n) || p->value == n) continue;
    // Of equal numbers the plain one (16, not 16a); lower: the highest below.
    if (p->value < n && (lower == nullptr || p->value > lower->value)) lower = p;
    if (p->value > n && (higher == nullptr || p->value < higher->value ||
                         (p->value == higher->value && p->suffix.empty() && !higher->suffix.empty()))) {
      higher = p;
    }
  }
  // A number beyond the first or last point is not extrapolated.
  if (lower == nullptr || higher == nullptr) return std::nullopt;
  const double t = double(n - lower->value) / double(higher->value - lower->value);
  const DPOINT a = ground_.ToTable(lower->at), b = ground_.ToTable(higher->at);
  const GroundScale g = ground_.ScaleAt(a);
  if (std::hypot((a.x - b.x) * g.x, (a.y - b.y) * g.y) > kMaxNeighbourMetres) return std::nullopt;
  Between between{lower, higher, DPOINT{0.0, 0.0}};
  LineScale scale;
  // Both points are measured on the lower one's segment, even when the higher one belongs to
  // another.
  const std::vector<DPOINT> line = LineOf(lower->segmentFid, &scale);
  if (line.size() >= 2) {
    const LineFoot fa = FootOn(line, a, scale), fb = FootOn(line, b, scale);
    // Neighbours on two sides of the street (where a consecutive street
    // turns) enclose no house of either.
    if (!fb.beyond && (fa.offset < 0.0) != (fb.offset < 0.0) && fa.offset != 0.0 &&
        fb.offset != 0.0) {
      return std::nullopt;
    }
    // Both on one segment: measure along the line and offset from it are interpolated separately,
    // so the result follows a bend. At t = 0.25, measures 40 and 80 give 50, and offsets 8 and 12
    // give 9.
    if (higher->segmentFid == lower->segmentFid && !fa.beyond && !fb.beyond) {
      // Their distances from the line weighed as the numbers are: the mean
      // halfway between them, each one's own at its end.
      const double offset = fa.offset + t * (fb.offset - fa.offset);
      between.at = ground_.ToReal(
          PointAlong(line, fa.measure + t * (fb.measure - fa.measure), offset, scale));
      return between;
    }
  }
  // On two segments: the straight line between the two points.
  between.at = DPOINT{lower->at.x + t * (higher->at.x - lower->at.x),
                      lower->at.y + t * (higher->at.y - lower->at.y)};
  return between;
}

}  // namespace geocoder
