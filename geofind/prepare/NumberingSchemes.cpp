#include "geofind/prepare/NumberingSchemes.h"

#include <algorithm>
#include <tuple>

#include "find/FindRules.h"

namespace prepare {

geocoder::NumberingScheme SchemeOfStreet(const std::vector<SideNumbers>& segments) {
  // Along one side of an odd-even street the parity stays (it changes
  // once where a street's sides swap); along a consecutive one it changes
  // at almost every step.
  std::size_t steps = 0, changes = 0;
  for (const SideNumbers& s : segments) {
    for (const std::vector<int32_t>* side : {&s.right, &s.left}) {
      for (std::size_t i = 1; i < side->size(); ++i) {
        ++steps;
        changes += ((*side)[i] - (*side)[i - 1]) % 2 != 0;
      }
    }
  }
  if (steps < kSchemeMinSteps ||
      static_cast<double>(changes) < kParityChangeShare * static_cast<double>(steps)) {
    return geocoder::NumberingScheme::kOddEven;
  }
  std::size_t apart = 0, overlapping = 0;
  for (const SideNumbers& s : segments) {
    if (s.right.empty() || s.left.empty()) continue;
    const auto [rLow, rHigh] = std::minmax_element(s.right.begin(), s.right.end());
    const auto [lLow, lHigh] = std::minmax_element(s.left.begin(), s.left.end());
    if (*rHigh < *lLow || *lHigh < *rLow) {
      ++apart;
    } else {
      ++overlapping;
    }
  }
  return overlapping > apart ? geocoder::NumberingScheme::kMixed
                             : geocoder::NumberingScheme::kConsecutive;
}

namespace {

// The candidate ranges of a side: per parity it has numbers of, the
// lowest to the highest of them; the parity of its first number first.
std::vector<SideEnds> Candidates(const std::vector<int32_t>& numbers) {
  std::vector<SideEnds> out;
  if (numbers.empty()) return {SideEnds{}};
  const int first = numbers.front() % 2 == 0 ? 0 : 1;
  for (const int parity : {first, 1 - first}) {
    bool any = false;
    SideEnds ends;
    for (const int32_t n : numbers) {
      if ((n % 2 == 0 ? 0 : 1) != parity) continue;
      ends.low = any ? std::min(ends.low, n) : n;
      ends.high = any ? std::max(ends.high, n) : n;
      any = true;
    }
    if (any) out.push_back(ends);
  }
  return out;
}

bool Accepts(const SideEnds& side, int32_t n) {
  return side.high != 0 && find_rules::SideHolds(n, side.low, side.high);
}

bool Spans(const SideEnds& side, int32_t n) {
  return side.high != 0 && find_rules::NumberInRange(n, side.low, side.high);
}

}  // namespace

std::pair<SideEnds, SideEnds> OwnNumberRanges(const std::vector<int32_t>& right,
                                              const std::vector<int32_t>& left) {
  std::pair<SideEnds, SideEnds> best;
  std::tuple<int, int, int> bestScore{0, 0, 0};
  bool first = true;
  for (const SideEnds& r : Candidates(right)) {
    for (const SideEnds& l : Candidates(left)) {
      int across = 0, ownOnly = 0, spanned = 0;
      auto count = [&](const std::vector<int32_t>& numbers, const SideEnds& own,
                       const SideEnds& other) {
        for (const int32_t n : numbers) {
          across += Accepts(other, n);
          ownOnly += Accepts(own, n) && !Accepts(other, n);
          spanned += Spans(own, n);
        }
      };
      count(right, r, l);
      count(left, l, r);
      // Fewest accepted across, then most accepted by their own side only,
      // then most spanned; the first candidate wins a tie.
      const std::tuple<int, int, int> score{-across, ownOnly, spanned};
      if (first || score > bestScore) {
        best = {r, l};
        bestScore = score;
        first = false;
      }
    }
  }
  return best;
}

}  // namespace prepare
