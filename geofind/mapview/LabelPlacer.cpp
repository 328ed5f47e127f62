#include "geofind/mapview/LabelPlacer.h"

#include <algorithm>
#include <cmath>

#include "geofind/mapview/SvgWriter.h"

namespace mapview {

namespace {

// Characters, not bytes: a name in UTF-8 is as wide as its letters.
std::size_t Letters(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

bool PixelBox::Overlaps(const PixelBox& other) const {
  return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
         other.y < y + height;
}

PixelBox TextBox(const std::string& text, double size, RealPoint at, int anchor, double degrees) {
  // Sans-serif letters average a little over half the font size; the box
  // reaches from the ascent above the baseline to the descent below.
  const double width = 0.62 * size * static_cast<double>(Letters(text));
  const double left = anchor < 0 ? 0.0 : anchor == 0 ? -width / 2 : -width;
  // A line box: ascent and descent with the leading a browser gives them.
  const double top = -0.9 * size, bottom = 0.3 * size;
  const double radians = degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (double dx : {left, left + width}) {
    for (double dy : {top, bottom}) {
      const double x = at.x + dx * c - dy * s, y = at.y + dx * s + dy * c;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

void LabelPlacer::Reserve(RealPoint centre, double radius) {
  taken_.push_back({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius});
}

bool LabelPlacer::Free(const PixelBox& box) const {
  if (box.x < 0 || box.y < 0 || box.x + box.width > width_ || box.y + box.height > height_) {
    return false;
  }
  return std::none_of(taken_.begin(), taken_.end(),
                      [&](const PixelBox& taken) { return taken.Overlaps(box); });
}

int LabelPlacer::Place(const std::vector<PixelBox>& tries) {
  for (std::size_t i = 0; i < tries.size(); ++i) {
    if (!Free(tries[i])) continue;
    taken_.push_back(tries[i]);
    labels_.push_back(tries[i]);
    return static_cast<int>(i);
  }
  return -1;
}

int LabelPlacer::PlaceAlways(const std::vector<PixelBox>& tries) {
  const int placed = Place(tries);
  if (placed >= 0 || tries.empty()) return placed;
  taken_.push_back(tries.front());
  labels_.push_back(tries.front());
  return 0;
}

std::string BoxAttribute(const PixelBox& box) {
  return Num(box.x, 1) + " " + Num(box.y, 1) + " " + Num(box.width, 1) + " " + Num(box.height, 1);
}

}  // namespace mapview
