/*
 * Chains runs of vertices into lines wherever their end points coincide, working on vertex indices
 * so that no coordinate is changed. JoinLines starts a line at the first unused part, extends it
 * at both ends until a whole pass adds nothing, then seeds the next line from the next unused
 * part. The lengths are needed only afterwards, to pick the line that goes first.
 */
#include "geofind/gis/LineJoin.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace gis {

namespace {

// Compares exactly, with no tolerance: ends that differ in the last bit do not join.
bool SamePoint(const std::vector<double>& xy, std::size_t a, std::size_t b) {
  return xy[2 * a] == xy[2 * b] && xy[2 * a + 1] == xy[2 * b + 1];
}

double Length(const std::vector<double>& xy, const std::vector<std::size_t>& line) {
  double length = 0.0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    length += std::hypot(xy[2 * line[i]] - xy[2 * line[i - 1]],
                         xy[2 * line[i] + 1] - xy[2 * line[i - 1] + 1]);
  }
  return length;
}

}  // namespace

std::vector<std::vector<std::size_t>> JoinLines(const std::vector<double>& xy,
                                                const std::vector<VertexRun>& parts) {
  std::vector<bool> used(parts.size(), false);
  std::vector<std::vector<std::size_t>> lines;
  for (std::size_t seed = 0; seed < parts.size(); ++seed) {
    if (used[seed] || parts[seed].count == 0) continue;
    used[seed] = true;
    std::deque<std::size_t> line;
    for (std::size_t v = 0; v < parts[seed].count; ++v) line.push_back(parts[seed].first + v);
    // Grow at either end until no part meets it; quadratic in the parts of
    // one street, which are few.
    for (bool grew = true; grew;) {
      grew = false;
      // A part passed over early may meet an end that a later part has just added, so a pass that
      // grew the line is followed by another.
      for (std::size_t p = 0; p < parts.size(); ++p) {
        if (used[p] || parts[p].count == 0) continue;
        const std::size_t start = parts[p].first;
        const std::size_t end = parts[p].first + parts[p].count - 1;
        const std::size_t n = parts[p].count;
        if (SamePoint(xy, line.back(), start)) {
          for (std::size_t v = 1; v < n; ++v) line.push_back(start + v);
        } else if (SamePoint(xy, line.back(), end)) {
          for (std::size_t v = 1; v < n; ++v) line.push_back(end - v);
        } else if (SamePoint(xy, line.front(), end)) {
          for (std::size_t v = 1; v < n; ++v) line.push_front(end - v);
        } else if (SamePoint(xy, line.front(), start)) {
          for (std::size_t v = 1; v < n; ++v) line.push_front(start + v);
        } else {
          continue;
        }
        used[p] = true;
        grew = true;
      }
    }
    lines.emplace_back(line.begin(), line.end());
  }
  // The longest first; stable, so equal lengths keep the parts' order.
  std::vector<double> lengths;
  for (const auto& line : lines) lengths.push_back(Length(xy, line));
  std::vector<std::size_t> order(lines.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return lengths[a] > lengths[b]; });
  std::vector<std::vector<std::size_t>> sorted;
  // Only the longest line moves to the front; the others return to seed order. Lengths 5, 9, 7
  // sort to 1, 2, 0 and come out as 1, 0, 2.
  if (!order.empty()) {
    sorted.push_back(std::move(lines[order[0]]));
    std::vector<std::size_t> rest(order.begin() + 1, order.end());
    std::sort(rest.begin(), rest.end());
    for (std::size_t i : rest) sorted.push_back(std::move(lines[i]));
  }
  return sorted;
}

}  // namespace gis
