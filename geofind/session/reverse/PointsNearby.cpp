#include "geofind/session/reverse/PointsNearby.h"

#include <algorithm>
#include <cmath>

namespace geocoder {

namespace {

// The weights, in metres of distance, fitted on held-out points of
// Liechtenstein, Heidelberg's old town and the Lower East Side (each
// weight close to its best on all three at once). Whether the street's
// points stand on both hands of the point along the street added nothing
// beside the detour (a penalty of 2 to 8 m for one hand moved the right
// street by less than a point, up or down), so it is not weighed.
// per metre to the street's nearest point (up to kMetres: a street
// without points near counts as one whose nearest stands that far);
constexpr double kNearestPerMetre = 1.0;
// per metre the way between two neighbouring numbers grows by passing the
// point, up to kDetourCap (a street without such a pair counts as that).
constexpr double kDetourPerMetre = 0.5;
constexpr double kDetourCap = 30.0;
// Neighbouring numbers farther apart than this stand in two rows.
constexpr double kPairMetres = 150.0;
// Of the same parity, the next number is sought this many places along
// the street's list (the numbers between stand across the street).
constexpr uint32_t kParitySteps = 8;

}  // namespace

void PointsNearby::Gather(const StreetPoints& points, DPOINT point, BoxTree::Scratch* scratch) {
  points_ = &points;
  point_ = point;
  scale_ = points.ground().ScaleAt(point);
  near_.clear();
  facts_.clear();
  points.Near(point, kMetres, scratch, &near_);
  // By street, nearest first: each street's points are read together.
  std::sort(near_.begin(), near_.end(),
            [](const StreetPoints::NearPoint& a, const StreetPoints::NearPoint& b) {
              return a.street != b.street ? a.street < b.street : a.metres < b.metres;
            });
}

std::pair<const StreetPoints::NearPoint*, const StreetPoints::NearPoint*> PointsNearby::PointsOf(
    uint32_t street) const {
  const auto [first, last] = std::equal_range(
      near_.begin(), near_.end(), StreetPoints::NearPoint{street, 0, 0.0},
      [](const StreetPoints::NearPoint& a, const StreetPoints::NearPoint& b) {
        return a.street < b.street;
      });
  return {near_.data() + (first - near_.begin()), near_.data() + (last - near_.begin())};
}

std::optional<PointsNearby::House> PointsNearby::NearestOf(uint32_t street) const {
  const auto [first, last] = PointsOf(street);
  if (first == last) return std::nullopt;
  return House{&points_->Street(street)[first->index], first->metres};
}

double PointsNearby::Metres(DPOINT table) const {
  const double dx = (table.x - point_.x) * scale_.x, dy = (table.y - point_.y) * scale_.y;
  return std::sqrt(dx * dx + dy * dy);
}

double PointsNearby::Between(const StreetPoint& a, const StreetPoint& b) const {
  const double dx = (a.table.x - b.table.x) * scale_.x, dy = (a.table.y - b.table.y) * scale_.y;
  return std::sqrt(dx * dx + dy * dy);
}

const PointsNearby::StreetFacts& PointsNearby::FactsOf(uint32_t street) {
  for (const StreetFacts& facts : facts_) {
    if (facts.street == street) return facts;
  }
  StreetFacts facts{street, kMetres, kDetourCap};
  const std::vector<StreetPoint>& list = points_->Street(street);
  const auto [first, last] = PointsOf(street);
  auto detour = [&](uint32_t i, uint32_t j, double toI) {
    const double apart = Between(list[i], list[j]);
    if (apart > kPairMetres) return;
    facts.detour = std::min(facts.detour, toI + Metres(list[j].table) - apart);
  };
  for (const StreetPoints::NearPoint* near = first; near != last; ++near) {
    const StreetPoints::NearPoint& p = *near;
    facts.nearest = std::min(facts.nearest, p.metres);
    // Each pair is met from both of its points when both are near, from
    // the near one otherwise: the next number, the previous one, and the
    // next and previous of the same parity.
    const uint32_t i = p.index;
    if (i + 1 < list.size()) detour(i, i + 1, p.metres);
    if (i > 0) detour(i, i - 1, p.metres);
    for (uint32_t j = i + 1; j < list.size() && j <= i + kParitySteps; ++j) {
      if ((list[j].value - list[i].value) % 2 == 0 && list[j].value != list[i].value) {
        if (j != i + 1) detour(i, j, p.metres);
        break;
      }
    }
    for (uint32_t j = i; j > 0 && j + kParitySteps >= i; --j) {
      if ((list[j - 1].value - list[i].value) % 2 == 0 && list[j - 1].value != list[i].value) {
        if (j - 1 != i - 1) detour(i, j - 1, p.metres);
        break;
      }
    }
  }
  facts_.push_back(facts);
  return facts_.back();
}

double PointsNearby::Penalty(uint32_t street) {
  if (street == StreetPoints::kNoStreet) {
    return kNearestPerMetre * kMetres + kDetourPerMetre * kDetourCap;
  }
  const StreetFacts& facts = FactsOf(street);
  return kNearestPerMetre * facts.nearest + kDetourPerMetre * facts.detour;
}

}  // namespace geocoder
