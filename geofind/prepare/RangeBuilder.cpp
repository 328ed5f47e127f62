#include "geofind/prepare/RangeBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "geofind/session/typed/CanonicalName.h"
#include "geofind/prepare/HouseNumber.h"
#include "geofind/prepare/NumberingSchemes.h"
#include "geofind/prepare/ParallelChunks.h"
#include "geofind/prepare/PlaceChains.h"
#include "geofind/prepare/Polyline.h"
#include "geofind/prepare/SegmentIndex.h"

namespace prepare {

const char* const kStatusMatched = "matched";
const char* const kStatusNoNumber = "no house number";
const char* const kStatusNoStreet = "no street of this name";
const char* const kStatusTooFar = "no street of this name within the distance";
const char* const kStatusOtherParity = "other parity than its side";

namespace {

// Shorter than this, a piece of line or a gap between two points is noise.
constexpr double kTinyMetres = 0.01;
constexpr double kMinCutGapMetres = 0.5;
// The largest house number a range holds (ParseHouseNumber's limit).
constexpr int64_t kLargestNumber = 999999999;
// Numbers of a parity a street's ends reach beyond the known ones at least
// (as far as RangeRules::endSteps allows).
constexpr int64_t kEndStepsAtLeast = 3;
// Points closer together along a segment than this give no slope.
constexpr double kMinSpreadMetres = 5.0;
// Fewer points than this a thread are not worth starting it for.
constexpr std::size_t kPointsPerChunk = 20000;

// A matched point on a piece of street.
struct Hit {
  uint32_t point;
  int32_t number;
  double measure;  // metres from the piece's start
  bool plain;      // no suffix: 16, not 16a
};

using geocoder::NumberingScheme;
// Numbers per metre along a side where no street of the table tells.
constexpr double kDefaultNumbersPerMetre = 0.1;

// A piece of street with its points, before the sequence cuts.
struct StreetPiece {
  uint32_t nameId = 0;
  const std::string* name = nullptr;
  std::string sourceIds;
  std::vector<XY> vertices;
  std::vector<Hit> right, left;
};

struct VertexKey {
  uint64_t x, y;
  bool operator==(const VertexKey& o) const { return x == o.x && y == o.y; }
};
VertexKey KeyOf(XY p) {
  VertexKey key{0, 0};
  std::memcpy(&key.x, &p.x, sizeof key.x);
  std::memcpy(&key.y, &p.y, sizeof key.y);
  return key;
}

int Parity(int32_t n) { return n % 2 == 0 ? 0 : 1; }
int Sign(int64_t d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }

// The longest run from the start of `hits` with one parity and one
// direction; its direction (0: all equal) goes to `direction`.
std::size_t ConsistentRun(const std::vector<Hit>& hits, bool fromEnd, bool byParity,
                          int* direction) {
  const std::size_t n = hits.size();
  auto at = [&](std::size_t i) { return hits[fromEnd ? n - 1 - i : i].number; };
  int dir = 0;
  std::size_t i = 1;
  for (; i < n; ++i) {
    if (byParity && Parity(at(i)) != Parity(at(0))) break;
    // Directions are read start to end whichever way the run is walked.
    const int step = fromEnd ? Sign(int64_t{at(i - 1)} - at(i)) : Sign(int64_t{at(i)} - at(i - 1));
    if (step == 0) continue;
    if (dir == 0) dir = step;
    if (step != dir) break;
  }
  *direction = dir;
  return n == 0 ? 0 : i;
}

// Where a side's sequence changes parity or direction, and so asks for a
// cut: the measure, or a negative value for none. Streets not numbered
// odd-even are cut only where the direction changes.
double CutMeasure(const std::vector<Hit>& hits, double length, bool byParity) {
  const std::size_t n = hits.size();
  if (n < 4) return -1.0;
  int headDirection = 0, tailDirection = 0;
  const std::size_t head = ConsistentRun(hits, false, byParity, &headDirection);
  if (head >= n || head < 2 || n - head < 2) return -1.0;
  const std::size_t tail = ConsistentRun(hits, true, byParity, &tailDirection);
  if (n - head > tail) return -1.0;
  // The tail run may reach into the head; its direction over the part
  // after the cut is what the cut separates.
  std::vector<Hit> rest(hits.begin() + static_cast<std::ptrdiff_t>(head), hits.end());
  ConsistentRun(rest, false, byParity, &tailDirection);
  const bool parityDiffers =
      byParity && Parity(hits[head - 1].number) != Parity(hits[head].number);
  const bool directionDiffers =
      headDirection != 0 && tailDirection != 0 && headDirection != tailDirection;
  if (!parityDiffers && !directionDiffers) return -1.0;
  const double a = hits[head - 1].measure, b = hits[head].measure;
  if (b - a < kMinCutGapMetres) return -1.0;
  const double cut = (a + b) / 2.0;
  if (cut <= kTinyMetres || cut >= length - kTinyMetres) return -1.0;
  return cut;
}

// One side's range before the street-wide rules.
struct SideRange {
  uint32_t segment = 0;
  bool right = true;
  uint32_t nameId = 0;
  int parity = 0;
  int direction = 0;
  int32_t low = 0, high = 0;            // the lowest and highest number seen
  int64_t reachLow = 0, reachHigh = 0;  // what the numbers reach at the segment's ends
  double slope = 0.0;                   // numbers per metre along the segment; 0: none
  double meanMeasure = 0.0, meanNumber = 0.0, length = 0.0;
  std::vector<int32_t> numbers;  // the kept points' numbers, ascending
  XY centre;                     // the mean of the kept points
  bool borrowed = false;         // its slope is the street's or the table's
};

// The median of `values` (reordered); 0 for none.
double MedianOf(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 == 1) return *middle;
  return (*middle + *std::max_element(values.begin(), middle)) / 2.0;
}

// The largest number of `parity` not above `value`.
int64_t FloorToParity(double value, int parity) {
  int64_t n = static_cast<int64_t>(std::floor(value));
  if (((n % 2) + 2) % 2 != parity) --n;
  return n;
}

class Builder {
 public:
  Builder(const RegionLookup* regions, Scale scale, const RangeRules& rules, unsigned threads)
      : regions_(regions), scale_(scale), rules_(rules), threads_(threads) {}

  PreparedTable Run(const std::vector<StreetLine>& streets,
                    const std::vector<AddressPoint>& points);

 private:
  void CutAtJunctions(const std::vector<StreetLine>& streets);
  void MatchPoints(const std::vector<AddressPoint>& points);
  std::vector<NumberingScheme> ReadSchemes();
  void Emit(StreetPiece piece, NumberingScheme scheme);
  void MakeSide(uint32_t segment, bool right, uint32_t nameId, const std::vector<Hit>& hits,
                double length, NumberingScheme scheme, const std::vector<Hit>& otherHits);
  // The sides by street (name, region), parity, then their numbers; the
  // sides of one street and parity are a run [runs[k], runs[k + 1]).
  struct StreetOrder {
    std::vector<uint32_t> order;
    std::vector<std::size_t> runs;
  };
  uint64_t StreetOf(const SideRange& side) const {
    return uint64_t{side.nameId} << 32 | regionIds_[side.segment];
  }
  StreetOrder OrderByStreet() const;
  // Runs `work(first run, end run, counts)` over chunks of the runs on
  // every usable core, adding up the counts each chunk kept.
  template <typename Work>
  void OverRuns(const StreetOrder& streets, Work work);
  void OrientLoneSides();
  void Reach();
  void MirrorLoneParity();
  void StreetRules();

  const RegionLookup* regions_;
  const std::vector<AddressPoint>* points_ = nullptr;
  std::vector<double> rightOffsets_, leftOffsets_;  // metres of each matched point from its street
  Scale scale_;
  RangeRules rules_;
  unsigned threads_;
  PreparedTable out_;
  std::unordered_map<std::string, uint32_t> nameIds_;
  std::vector<std::string> names_;  // display name per id: the first seen
  std::vector<StreetPiece> pieces_;
  std::vector<SideRange> sides_;
  std::vector<double> ownRangeSlopes_;  // of the sides whose ranges MakeSide made final
  std::vector<uint32_t> segmentNames_;
  std::vector<uint32_t> regionIds_;  // per segment: its region's id
};

void Builder::CutAtJunctions(const std::vector<StreetLine>& streets) {
  // Every vertex with its line, sorted: a vertex of two or more lines is
  // a junction. A sorted array costs a third of a hash map per vertex.
  struct Use {
    VertexKey key;
    uint32_t line;
    bool operator<(const Use& o) const {
      return std::tie(key.x, key.y, line) < std::tie(o.key.x, o.key.y, o.line);
    }
  };
  std::vector<Use> uses;
  std::size_t vertexCount = 0;
  for (const StreetLine& street : streets) vertexCount += street.vertices.size();
  uses.reserve(vertexCount);
  for (uint32_t line = 0; line < streets.size(); ++line) {
    for (const XY& v : streets[line].vertices) uses.push_back({KeyOf(v), line});
  }
  std::sort(uses.begin(), uses.end());
  uses.erase(
      std::unique(uses.begin(), uses.end(),
                  [](const Use& a, const Use& b) { return a.key == b.key && a.line == b.line; }),
      uses.end());
  std::vector<VertexKey> junctions;
  for (std::size_t i = 0; i + 1 < uses.size(); ++i) {
    if (uses[i].key == uses[i + 1].key &&
        (junctions.empty() || !(junctions.back() == uses[i].key))) {
      junctions.push_back(uses[i].key);
    }
  }
  uses.clear();
  uses.shrink_to_fit();
  auto isJunction = [&junctions](XY v) {
    const VertexKey key = KeyOf(v);
    return std::binary_search(junctions.begin(), junctions.end(), key,
                              [](const VertexKey& a, const VertexKey& b) {
                                return std::tie(a.x, a.y) < std::tie(b.x, b.y);
                              });
  };
  names_.reserve(streets.size() / 4);
  for (const StreetLine& street : streets) {
    ++out_.counts.streetLines;
    const std::string canonical = geocoder::CanonicalName(street.name);
    if (canonical.empty() || street.vertices.size() < 2 ||
        LengthOf(street.vertices, scale_) < kTinyMetres) {
      ++out_.counts.unusableLines;
      continue;
    }
    const auto inserted = nameIds_.emplace(canonical, static_cast<uint32_t>(names_.size()));
    if (inserted.second) names_.push_back(street.name);
    const uint32_t nameId = inserted.first->second;
    const std::vector<XY>& v = street.vertices;
    std::size_t start = 0;
    auto addPiece = [&](std::size_t end) {
      StreetPiece piece;
      piece.nameId = nameId;
      piece.name = &street.name;
      piece.sourceIds = street.sourceId;
      piece.vertices.assign(v.begin() + static_cast<std::ptrdiff_t>(start),
                            v.begin() + static_cast<std::ptrdiff_t>(end) + 1);
      if (LengthOf(piece.vertices, scale_) >= kTinyMetres) pieces_.push_back(std::move(piece));
      start = end;
    };
    // Numbers start again in every region: a line running into another
    // one is cut at its first vertex there.
    const std::string* region = regions_ != nullptr ? &regions_->RegionOf(v[0]) : nullptr;
    double sinceCut = 0.0;  // metres since the last cut
    for (std::size_t k = 1; k + 1 < v.size(); ++k) {
      const std::string* here = regions_ != nullptr ? &regions_->RegionOf(v[k]) : nullptr;
      const bool crossed = region != nullptr && *here != *region;
      region = here;
      sinceCut += std::hypot((v[k].x - v[k - 1].x) * scale_.x, (v[k].y - v[k - 1].y) * scale_.y);
      if (isJunction(v[k])) {
        addPiece(k);
        ++out_.counts.junctionCuts;
      } else if (crossed) {
        addPiece(k);
        ++out_.counts.regionCuts;
      } else if (sinceCut > rules_.maxSegmentMetres) {
        addPiece(k);
        ++out_.counts.lengthCuts;
      } else {
        continue;
      }
      sinceCut = 0.0;
    }
    addPiece(v.size() - 1);
  }
}

void Builder::MatchPoints(const std::vector<AddressPoint>& points) {
  const double cell = std::max(rules_.maxDistance, 1.0);
  SegmentIndex index(cell, scale_);
  std::vector<std::vector<XY>> lines;
  lines.reserve(pieces_.size());
  for (uint32_t i = 0; i < pieces_.size(); ++i) {
    index.Add(pieces_[i].nameId, i, pieces_[i].vertices);
    lines.push_back(pieces_[i].vertices);
  }
  // Each point's street is found on its chunk's thread; the hits are then
  // handed to their pieces in point order, as one thread would.
  struct Match {
    uint32_t segment = 0;
    int32_t number = 0;
    double measure = 0.0, distance = 0.0;
    bool right = false, plain = false;
  };
  out_.outcomes.resize(points.size());
  std::vector<Match> matches(points.size());
  const std::vector<std::size_t> bounds =
      ChunkBounds(points.size(), PrepareThreads(threads_), kPointsPerChunk);
  std::vector<RangeCounts> chunkCounts(bounds.size());
  RunChunks(bounds, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
    RangeCounts& counts = chunkCounts[chunk];
    // Neighbouring points mostly name one street: its canonical form is
    // looked up once for the run.
    const std::string* lastStreet = nullptr;
    auto lastName = nameIds_.end();
    for (std::size_t p = begin; p < end; ++p) {
      const AddressPoint& point = points[p];
      PointOutcome& outcome = out_.outcomes[p];
      const std::optional<HouseNumber> number = ParseHouseNumber(point.number);
      if (!number) {
        outcome.status = kStatusNoNumber;
        ++counts.noNumber;
        continue;
      }
      const std::string& street = point.street.empty() ? point.place : point.street;
      if (lastStreet == nullptr || *lastStreet != street) {
        lastName = nameIds_.find(geocoder::CanonicalName(street));
        lastStreet = &street;
      }
      const auto name = lastName;
      if (name == nameIds_.end()) {
        outcome.status = kStatusNoStreet;
        ++counts.noStreetOfName;
        continue;
      }
      SegmentIndex::Hit hit;
      if (!index.Nearest(name->second, point.at, rules_.maxDistance, lines, &hit)) {
        outcome.status = kStatusTooFar;
        ++counts.tooFar;
        continue;
      }
      outcome.status = kStatusMatched;
      outcome.side = hit.projection.right ? 'R' : 'L';
      ++counts.matched;
      matches[p] = Match{hit.segment,          number->value,         hit.projection.measure,
                         hit.projection.distance, hit.projection.right, number->suffix.empty()};
    }
  });
  out_.counts.points += points.size();
  for (const RangeCounts& counts : chunkCounts) {
    out_.counts.noNumber += counts.noNumber;
    out_.counts.noStreetOfName += counts.noStreetOfName;
    out_.counts.tooFar += counts.tooFar;
    out_.counts.matched += counts.matched;
  }
  for (uint32_t p = 0; p < points.size(); ++p) {
    if (out_.outcomes[p].side == 0) continue;
    const Match& match = matches[p];
    StreetPiece& piece = pieces_[match.segment];
    (match.right ? piece.right : piece.left)
        .push_back(Hit{p, match.number, match.measure, match.plain});
    (match.right ? rightOffsets_ : leftOffsets_).push_back(match.distance);
  }
}

std::vector<NumberingScheme> Builder::ReadSchemes() {
  // The pieces of one street (name and region) with their plain numbers.
  std::map<std::pair<uint32_t, std::string>, std::vector<std::size_t>> streets;
  std::vector<SideNumbers> numbers(pieces_.size());
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    StreetPiece& piece = pieces_[i];
    if (piece.right.empty() && piece.left.empty()) continue;
    auto byMeasure = [](const Hit& a, const Hit& b) {
      return std::tie(a.measure, a.point) < std::tie(b.measure, b.point);
    };
    std::sort(piece.right.begin(), piece.right.end(), byMeasure);
    std::sort(piece.left.begin(), piece.left.end(), byMeasure);
    for (const Hit& h : piece.right) {
      if (h.plain) numbers[i].right.push_back(h.number);
    }
    for (const Hit& h : piece.left) {
      if (h.plain) numbers[i].left.push_back(h.number);
    }
    const std::string region =
        regions_ != nullptr
            ? regions_->RegionOf(PointAt(piece.vertices, LengthOf(piece.vertices, scale_) / 2, scale_))
            : std::string();
    streets[{piece.nameId, region}].push_back(i);
  }
  std::vector<NumberingScheme> schemes(pieces_.size(), NumberingScheme::kOddEven);
  for (const auto& [street, members] : streets) {
    std::vector<SideNumbers> sides;
    for (const std::size_t i : members) sides.push_back(numbers[i]);
    const NumberingScheme scheme = SchemeOfStreet(sides);
    out_.counts.consecutiveStreets += scheme == NumberingScheme::kConsecutive;
    out_.counts.mixedStreets += scheme == NumberingScheme::kMixed;
    for (const std::size_t i : members) schemes[i] = scheme;
  }
  return schemes;
}

void Builder::Emit(StreetPiece first, NumberingScheme scheme) {
  const bool byParity = scheme == NumberingScheme::kOddEven;
  // Rule 3 by a stack of pieces still to look at, first piece on top.
  std::vector<StreetPiece> stack;
  stack.push_back(std::move(first));
  auto byMeasure = [](const Hit& a, const Hit& b) {
    return std::tie(a.measure, a.point) < std::tie(b.measure, b.point);
  };
  while (!stack.empty()) {
    StreetPiece piece = std::move(stack.back());
    stack.pop_back();
    std::sort(piece.right.begin(), piece.right.end(), byMeasure);
    std::sort(piece.left.begin(), piece.left.end(), byMeasure);
    const double length = LengthOf(piece.vertices, scale_);
    double cut = CutMeasure(piece.right, length, byParity);
    if (cut < 0.0) cut = CutMeasure(piece.left, length, byParity);
    if (cut >= 0.0) {
      ++out_.counts.sequenceCuts;
      StreetPiece head, tail;
      for (StreetPiece* part : {&head, &tail}) {
        part->nameId = piece.nameId;
        part->name = piece.name;
        part->sourceIds = piece.sourceIds;
      }
      head.vertices = Piece(piece.vertices, 0.0, cut, scale_);
      tail.vertices = Piece(piece.vertices, cut, length, scale_);
      for (auto side : {&StreetPiece::right, &StreetPiece::left}) {
        for (const Hit& h : piece.*side) {
          if (h.measure < cut) {
            (head.*side).push_back(h);
          } else {
            (tail.*side).push_back(Hit{h.point, h.number, h.measure - cut, h.plain});
          }
        }
      }
      stack.push_back(std::move(tail));
      stack.push_back(std::move(head));
      continue;
    }
    const auto segment = static_cast<uint32_t>(out_.segments.size());
    Segment out;
    out.name = *piece.name;
    out.sourceIds = piece.sourceIds;
    out.vertices = std::move(piece.vertices);
    out.scheme = scheme;
    if (regions_ != nullptr)
      out.region = regions_->RegionOf(PointAt(out.vertices, length / 2, scale_));
    out_.segments.push_back(std::move(out));
    segmentNames_.push_back(piece.nameId);
    for (const Hit& h : piece.right) out_.outcomes[h.point].segment = segment + 1;
    for (const Hit& h : piece.left) out_.outcomes[h.point].segment = segment + 1;
    MakeSide(segment, true, piece.nameId, piece.right, length, scheme, piece.left);
    MakeSide(segment, false, piece.nameId, piece.left, length, scheme, piece.right);
  }
}

void Builder::MakeSide(uint32_t segment, bool right, uint32_t nameId, const std::vector<Hit>& hits,
                       double length, NumberingScheme scheme, const std::vector<Hit>& otherHits) {
  if (hits.empty()) return;
  std::size_t odd = 0;
  for (const Hit& h : hits) odd += static_cast<std::size_t>(Parity(h.number));
  const std::size_t even = hits.size() - odd;
  const int parity = odd == even ? Parity(hits.front().number) : (odd > even ? 1 : 0);
  SideRange side;
  side.segment = segment;
  side.right = right;
  side.nameId = nameId;
  side.parity = parity;
  int ascending = 0, descending = 0;
  int32_t previous = 0;
  std::vector<int> steps;
  std::vector<std::pair<double, int32_t>> kept;  // measure, number
  for (const Hit& h : hits) {
    if (scheme == NumberingScheme::kOddEven && Parity(h.number) != parity) {
      out_.outcomes[h.point].status = kStatusOtherParity;
      ++out_.counts.otherParity;
      continue;
    }
    if (!side.numbers.empty()) {
      const int step = Sign(int64_t{h.number} - previous);
      steps.push_back(step);
      ascending += step > 0;
      descending += step < 0;
    }
    side.numbers.push_back(h.number);
    kept.emplace_back(h.measure, h.number);
    previous = h.number;
    const XY& at = (*points_)[h.point].at;
    side.centre.x += at.x;
    side.centre.y += at.y;
  }
  side.direction = ascending == 0 && descending == 0 ? 0 : (ascending >= descending ? 1 : -1);
  for (const int step : steps) out_.counts.outOfOrder += step != 0 && step != side.direction;
  (right ? out_.segments[segment].rightPoints : out_.segments[segment].leftPoints) =
      static_cast<int32_t>(side.numbers.size());
  if (side.numbers.empty()) return;
  side.centre.x /= static_cast<double>(side.numbers.size());
  side.centre.y /= static_cast<double>(side.numbers.size());
  std::sort(side.numbers.begin(), side.numbers.end());
  side.low = side.numbers.front();
  side.high = side.numbers.back();
  // The straight line through the side's points (least squares), when
  // they are spread enough along the segment and rise or fall the side's way.
  side.length = length;
  double sm = 0, sn = 0;
  for (const auto& [m, n] : kept) {
    sm += m;
    sn += n;
  }
  side.meanMeasure = sm / kept.size();
  side.meanNumber = sn / kept.size();
  if (kept.size() >= 2 && side.direction != 0) {
    double sxy = 0, sxx = 0;
    for (const auto& [m, n] : kept) {
      sxy += (m - side.meanMeasure) * (n - side.meanNumber);
      sxx += (m - side.meanMeasure) * (m - side.meanMeasure);
    }
    const double spread = kept.back().first - kept.front().first;
    if (sxx > 0.0 && std::abs(spread) >= kMinSpreadMetres && sxy * side.direction > 0.0) {
      side.slope = sxy / sxx;
    }
  }
  if (scheme != NumberingScheme::kOddEven) {
    // A side of a consecutive or mixed street holds its own numbers only:
    // the street-wide rules pair ranges of one parity along the street,
    // which on such a street are the two sides' (1-5 south, 6-10 north
    // would become 1-9 and 14-2), so its range is final here.
    auto numbersOf = [](const std::vector<Hit>& of) {
      std::vector<int32_t> numbers;
      numbers.reserve(of.size());
      for (const Hit& h : of) numbers.push_back(h.number);
      return numbers;
    };
    const std::vector<int32_t> own = numbersOf(hits), other = numbersOf(otherHits);
    const auto [rightEnds, leftEnds] = right ? OwnNumberRanges(own, other) : OwnNumberRanges(other, own);
    const SideEnds ends = right ? rightEnds : leftEnds;
    Segment& out = out_.segments[segment];
    (right ? out.rightFrom : out.leftFrom) = side.direction < 0 ? ends.high : ends.low;
    (right ? out.rightTo : out.leftTo) = side.direction < 0 ? ends.low : ends.high;
    // Its line still counts towards the table's pace of numbers.
    if (side.slope != 0.0) ownRangeSlopes_.push_back(std::abs(side.slope));
    return;
  }
  sides_.push_back(std::move(side));
}

void Builder::Reach() {
  // What each side's numbers reach at the segment's ends: its own line, or
  // for a side without one the slope of the other side, through its own
  // points; else a few numbers beyond the known ones. Never more than the
  // known span (at least those few numbers) beyond.
  std::vector<int64_t> sideAt(out_.segments.size() * 2, -1);
  for (std::size_t i = 0; i < sides_.size(); ++i) {
    sideAt[sides_[i].segment * 2 + (sides_[i].right ? 0 : 1)] = static_cast<int64_t>(i);
  }
  const int64_t steps2 = 2 * std::max<int32_t>(rules_.endSteps, 0);
  // The numbers per metre of a street (name and region): the median of its
  // sides' own lines; of the table, the median of every street's.
  std::unordered_map<uint64_t, std::vector<double>> streetSlopes;
  std::vector<double> allSlopes;
  for (const SideRange& side : sides_) {
    if (side.slope == 0.0) continue;
    streetSlopes[StreetOf(side)].push_back(std::abs(side.slope));
    allSlopes.push_back(std::abs(side.slope));
  }
  allSlopes.insert(allSlopes.end(), ownRangeSlopes_.begin(), ownRangeSlopes_.end());
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double tableSlope = allSlopes.empty() ? kDefaultNumbersPerMetre : median(allSlopes);
  std::unordered_map<uint64_t, double> streetSlope;
  for (auto& [street, slopes] : streetSlopes) streetSlope.emplace(street, median(slopes));
  streetSlopes.clear();
  // Each side reads only its own and its segment's other side: sides on every core.
  RunChunks(ChunkBounds(sides_.size(), PrepareThreads(threads_), 2'048),
            [&](std::size_t, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) {
    SideRange& side = sides_[i];
    side.reachLow = side.low - steps2;
    side.reachHigh = side.high + steps2;
    double slope = side.slope;
    if (slope == 0.0) {
      const int64_t other = sideAt[side.segment * 2 + (side.right ? 1 : 0)];
      const int direction =
          side.direction != 0 ? side.direction : (other >= 0 ? sides_[other].direction : 0);
      if (other >= 0 && sides_[other].slope != 0.0) {
        slope = std::abs(sides_[other].slope);
      } else if (side.low == side.high && direction != 0) {
        // One number and no line on either side: the street's pace
        // through it, so that a point at one end stays at that end.
        const auto street = streetSlope.find(StreetOf(side));
        slope = street != streetSlope.end() ? street->second : tableSlope;
        side.borrowed = true;
      }
      if (direction < 0) slope = -slope;
    }
    if (slope == 0.0) continue;
    // A search spreads FROM..TO over the middle of the segment, leaving the
    // inset free at both ends: the range ends are what the line gives there.
    const double inset = side.length * std::clamp(rules_.insetPercent, 0.0, 50.0) / 100.0;
    const double atStart = side.meanNumber + slope * (inset - side.meanMeasure);
    const double atEnd = side.meanNumber + slope * (side.length - inset - side.meanMeasure);
    const int64_t cap = side.borrowed ? std::max<int64_t>(2, static_cast<int64_t>(std::abs(slope) * side.length))
                                      : std::max<int64_t>(steps2, side.high - side.low);
    side.reachLow = std::max<int64_t>(
        side.low - cap,
        std::min<int64_t>(side.low, FloorToParity(std::min(atStart, atEnd), side.parity)));
    side.reachHigh = std::min<int64_t>(
        side.high + cap,
        std::max<int64_t>(side.high, FloorToParity(std::max(atStart, atEnd) + 1.999, side.parity)));
  }
  });
}

Builder::StreetOrder Builder::OrderByStreet() const {
  struct Key {
    uint64_t street;
    int32_t parity, low, high;
    uint32_t side;
    bool operator<(const Key& o) const {
      return std::tie(street, parity, low, high, side) < std::tie(o.street, o.parity, o.low, o.high, o.side);
    }
  };
  std::vector<Key> keys(sides_.size());
  for (uint32_t i = 0; i < keys.size(); ++i) {
    const SideRange& s = sides_[i];
    keys[i] = {StreetOf(s), s.parity, s.low, s.high, i};
  }
  // Sorted in chunks on every core, then merged pairwise.
  std::vector<std::size_t> bounds = ChunkBounds(keys.size(), PrepareThreads(threads_), 2'048);
  RunChunks(bounds, [&](std::size_t, std::size_t begin, std::size_t end) {
    std::sort(keys.begin() + static_cast<std::ptrdiff_t>(begin),
              keys.begin() + static_cast<std::ptrdiff_t>(end));
  });
  while (bounds.size() > 2) {
    std::vector<std::size_t> merged;
    std::vector<std::size_t> pairs;  // indices in `bounds` of each pair's first chunk
    for (std::size_t c = 0; c + 1 < bounds.size(); c += 2) {
      merged.push_back(bounds[c]);
      if (c + 2 < bounds.size()) pairs.push_back(c);
    }
    merged.push_back(bounds.back());
    std::vector<std::size_t> pairBounds(pairs.size() + 1);
    for (std::size_t k = 0; k <= pairs.size(); ++k) pairBounds[k] = k;
    RunChunks(pairBounds, [&](std::size_t, std::size_t first, std::size_t last) {
      for (std::size_t k = first; k < last; ++k) {
        const std::size_t c = pairs[k];
        std::inplace_merge(keys.begin() + static_cast<std::ptrdiff_t>(bounds[c]),
                           keys.begin() + static_cast<std::ptrdiff_t>(bounds[c + 1]),
                           keys.begin() + static_cast<std::ptrdiff_t>(bounds[c + 2]));
      }
    });
    bounds = std::move(merged);
  }
  StreetOrder out;
  out.order.resize(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    out.order[k] = keys[k].side;
    if (k == 0 || keys[k].street != keys[k - 1].street || keys[k].parity != keys[k - 1].parity) {
      out.runs.push_back(k);
    }
  }
  out.runs.push_back(keys.size());
  return out;
}

template <typename Work>
void Builder::OverRuns(const StreetOrder& streets, Work work) {
  const std::size_t runs = streets.runs.size() - 1;
  const std::vector<std::size_t> bounds = ChunkBounds(runs, PrepareThreads(threads_), 256);
  std::vector<RangeCounts> counts(bounds.size() < 2 ? 0 : bounds.size() - 1);
  RunChunks(bounds, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
    work(begin, end, counts[chunk]);
  });
  for (const RangeCounts& c : counts) {
    out_.counts.loneSidesOriented += c.loneSidesOriented;
    out_.counts.overlapsKept += c.overlapsKept;
    out_.counts.overlapsTrimmed += c.overlapsTrimmed;
    out_.counts.gapsFilled += c.gapsFilled;
  }
}

void Builder::OrientLoneSides() {
  // A side of one number on a segment whose other side gives no direction
  // either: its neighbouring ranges of the street (name, region, parity)
  // do. The end of the segment nearer to the points of lower numbers is
  // where its numbers are lower. Each street on its own, streets on every core.
  std::vector<int> directions(out_.segments.size() * 2, 0);
  for (const SideRange& s : sides_) directions[s.segment * 2 + (s.right ? 0 : 1)] = s.direction;
  const StreetOrder streets = OrderByStreet();
  const std::vector<uint32_t>& order = streets.order;
  auto metres = [this](XY a, XY b) {
    return std::hypot((a.x - b.x) * scale_.x, (a.y - b.y) * scale_.y);
  };
  OverRuns(streets, [&](std::size_t firstRun, std::size_t endRun, RangeCounts& counts) {
    for (std::size_t run = firstRun; run < endRun; ++run) {
      const std::size_t begin = streets.runs[run], end = streets.runs[run + 1];
      for (std::size_t k = begin; k < end; ++k) {
        SideRange& side = sides_[order[k]];
        if (side.direction != 0 || directions[side.segment * 2 + (side.right ? 1 : 0)] != 0) continue;
        const std::vector<XY>& line = out_.segments[side.segment].vertices;
        const XY start = line.front(), last = line.back();
        if (k > begin && sides_[order[k - 1]].high < side.low) {
          const XY lower = sides_[order[k - 1]].centre;
          side.direction = metres(start, lower) <= metres(last, lower) ? 1 : -1;
        } else if (k + 1 < end && sides_[order[k + 1]].low > side.high) {
          const XY higher = sides_[order[k + 1]].centre;
          side.direction = metres(start, higher) <= metres(last, higher) ? -1 : 1;
        } else {
          continue;
        }
        ++counts.loneSidesOriented;
      }
    }
  });
}

void Builder::MirrorLoneParity() {
  // A street whose points all have one parity: the other parity lies
  // across the street, so each empty side facing a numbered one gets that
  // side's span in the other parity.
  std::unordered_map<uint64_t, int> parities;
  for (const SideRange& s : sides_) parities[StreetOf(s)] |= 1 << s.parity;
  std::vector<int> sidesOf(out_.segments.size(), 0);
  for (const SideRange& s : sides_) sidesOf[s.segment] += 1;
  const std::size_t count = sides_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const SideRange& known = sides_[i];
    if (sidesOf[known.segment] != 1) continue;
    if (out_.segments[known.segment].scheme != NumberingScheme::kOddEven) continue;
    if (parities[StreetOf(known)] == 3) continue;
    SideRange mirror;
    mirror.segment = known.segment;
    mirror.right = !known.right;
    mirror.nameId = known.nameId;
    mirror.parity = 1 - known.parity;
    mirror.direction = known.direction;
    mirror.low = std::max(mirror.parity == 1 ? 1 : 2, known.low - 1);
    mirror.high = known.high + 1;
    mirror.reachLow = known.reachLow - 1;
    mirror.reachHigh = known.reachHigh + 1;
    ++out_.counts.sidesMirrored;
    sides_.push_back(std::move(mirror));
  }
}

void Builder::StreetRules() {
  // Each segment's region as a small id: a street (name, region) is then two integers.
  std::unordered_map<std::string, uint32_t> regionIds;
  regionIds_.resize(out_.segments.size());
  for (std::size_t i = 0; i < out_.segments.size(); ++i) {
    regionIds_[i] =
        regionIds.emplace(out_.segments[i].region, static_cast<uint32_t>(regionIds.size())).first->second;
  }
  OrientLoneSides();
  Reach();
  MirrorLoneParity();
  // Each street (name, region, parity) on its own, streets on every core.
  const StreetOrder streets = OrderByStreet();
  const std::vector<uint32_t>& order = streets.order;
  const int64_t steps2 = 2 * std::max<int32_t>(rules_.endSteps, 0);
  OverRuns(streets, [&](std::size_t firstRun, std::size_t endRun, RangeCounts& counts) {
  for (std::size_t run = firstRun; run < endRun; ++run) {
    const std::size_t begin = streets.runs[run], end = streets.runs[run + 1];
    // `reach` is the range reaching highest so far.
    SideRange* reach = &sides_[order[begin]];
    for (std::size_t k = begin + 1; k < end; ++k) {
      SideRange& next = sides_[order[k]];
      if (next.low <= reach->high) {
        if (next.high <= reach->high) {
          // Inside another range: it keeps the numbers it holds.
          next.reachLow = next.low;
          next.reachHigh = next.high;
          ++counts.overlapsKept;
          continue;
        }
        const auto below = std::lower_bound(reach->numbers.begin(), reach->numbers.end(), next.low);
        if (below != reach->numbers.begin() && *(below - 1) >= reach->low) {
          reach->high = *(below - 1);
          ++counts.overlapsTrimmed;
        } else {
          ++counts.overlapsKept;
        }
        reach->reachHigh = reach->high;
        next.reachLow = next.low;
      } else {
        // The boundary halfway between what the two reach, but neither
        // giving up a number it has seen.
        const int64_t boundary = std::clamp<int64_t>(
            FloorToParity((reach->reachHigh + next.reachLow) / 2.0, reach->parity), reach->high,
            next.low - 2);
        if (next.low - reach->high > 2) ++counts.gapsFilled;
        reach->reachHigh = boundary;
        next.reachLow = boundary + 2;
      }
      reach = &next;
    }
    // The street's ends reach at least a few numbers beyond the known ones.
    SideRange& lowest = sides_[order[begin]];
    // A third of the range's span, at least kEndStepsAtLeast and at most
    // `endSteps` numbers of the parity: the further they reach, the more
    // the known numbers are squeezed towards the other end.
    auto forced = [steps2](const SideRange& s) {
      const int64_t third = 2 * ((s.high - s.low) / 6);
      return std::min<int64_t>(steps2, std::max<int64_t>(2 * kEndStepsAtLeast, third));
    };
    lowest.reachLow = std::max<int64_t>(
        lowest.parity == 1 ? 1 : 2,
        std::min<int64_t>(lowest.reachLow, lowest.low - (lowest.borrowed ? 0 : forced(lowest))));
    // A side whose one point stands at its end of the street keeps it there.
    if (!reach->borrowed) {
      reach->reachHigh = std::max<int64_t>(reach->reachHigh, reach->high + forced(*reach));
    }
  }
  });
  for (SideRange& s : sides_) {
    s.low = static_cast<int32_t>(std::clamp<int64_t>(s.reachLow, s.parity == 1 ? 1 : 2, s.low));
    s.high = static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(s.reachHigh, s.high), kLargestNumber));
    // A side of a consecutive or mixed street holds numbers of both
    // parities: its ends take the side's, one wider where they have not.
    if (Parity(s.low) != s.parity) s.low = s.low > 1 ? s.low - 1 : s.low + 1;
    if (Parity(s.high) != s.parity) {
      s.high = s.high < kLargestNumber ? s.high + 1 : s.high - 1;
    }
  }
  // FROM and TO in the direction of the numbers.
  std::vector<int> directions(out_.segments.size() * 2, 0);
  for (const SideRange& s : sides_) directions[s.segment * 2 + (s.right ? 0 : 1)] = s.direction;
  for (const SideRange& s : sides_) {
    int direction = s.direction;
    if (direction == 0) direction = directions[s.segment * 2 + (s.right ? 1 : 0)];
    const bool falling = direction < 0;
    Segment& segment = out_.segments[s.segment];
    int32_t& from = s.right ? segment.rightFrom : segment.leftFrom;
    int32_t& to = s.right ? segment.rightTo : segment.leftTo;
    from = falling ? s.high : s.low;
    to = falling ? s.low : s.high;
  }
}

PreparedTable Builder::Run(const std::vector<StreetLine>& streets,
                           const std::vector<AddressPoint>& points) {
  points_ = &points;
  CutAtJunctions(streets);
  MatchPoints(points);
  out_.offsets.right = MedianOf(rightOffsets_);
  out_.offsets.left = MedianOf(leftOffsets_);
  out_.offsets.points = rightOffsets_.size() + leftOffsets_.size();
  rightOffsets_.insert(rightOffsets_.end(), leftOffsets_.begin(), leftOffsets_.end());
  out_.offsets.all = MedianOf(rightOffsets_);
  rightOffsets_ = {};
  leftOffsets_ = {};
  const std::vector<NumberingScheme> schemes = ReadSchemes();
  for (std::size_t i = 0; i < pieces_.size(); ++i) Emit(std::move(pieces_[i]), schemes[i]);
  pieces_.clear();
  pieces_.shrink_to_fit();
  StreetRules();
  if (rules_.chainPlaces) ChainPlaces(points, regions_, scale_, rules_, &out_);
  for (const Segment& s : out_.segments) {
    out_.counts.segmentsWithNumbers += (s.rightPoints > 0 || s.leftPoints > 0);
  }
  out_.counts.segments = out_.segments.size();
  return std::move(out_);
}

}  // namespace

PreparedTable BuildRanges(const std::vector<StreetLine>& streets,
                          const std::vector<AddressPoint>& points, const RegionLookup* regions,
                          Scale scale, const RangeRules& rules, unsigned threads) {
  return Builder(regions, scale, rules, threads).Run(streets, points);
}

}  // namespace prepare
