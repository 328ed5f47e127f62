/*
 * Turns real coordinates into pixels through a ViewTransform and writes the shared marks of a
 * drawing to an SvgWriter: path data, label anchors, range numbers with a direction arrow, scale
 * bar and north arrow. Lengths, gaps and directions are measured after the conversion to pixels,
 * so label distances do not change with the zoom. Each drawing function appends to the caller's
 * writer and closes the group it opens, which leaves the caller's nesting as it was. Range numbers
 * may also pass through a LabelPlacer, whose answer picks the place used.
 */
#include "geofind/mapview/SvgPieces.h"

#include <algorithm>
#include <cmath>

#include "geofind/mapview/ScaleBar.h"

namespace mapview {

namespace {

// A point `fraction` of the way along the pixel path of `parts` (first part
// only), the unit direction there and its right-hand normal on screen.
struct Station {
  // All in pixels; `direction` and `right` have length 1, so multiplying them by a number moves
  // that many pixels.
  RealPoint at, direction, right;
};

// Walks the pieces, using up `rest` until it falls inside one. For pixels (0,0), (30,0), (30,10)
// and fraction 0.94, the total is 40 and rest 37.6; the first piece leaves 7.6, so t is 0.76 on
// the second: point (30,7.6), direction (0,1), right (-1,0).
std::optional<Station> StationAlong(const ViewTransform& view, const Path& part, double fraction) {
  std::vector<RealPoint> pixels;
  for (const RealPoint& p : part) pixels.push_back(view.ToPixel(p));
  double total = 0.0;
  for (size_t i = 1; i < pixels.size(); ++i) {
    total += std::hypot(pixels[i].x - pixels[i - 1].x, pixels[i].y - pixels[i - 1].y);
  }
  // Empty parts, single vertices and coincident vertices have no direction; the negated test also
  // turns away a NaN total.
  if (!(total > 0.0)) return std::nullopt;
  double rest = total * fraction;
  for (size_t i = 1; i < pixels.size(); ++i) {
    const RealPoint a = pixels[i - 1];
    const RealPoint b = pixels[i];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // A repeated vertex has length 0 and would divide by zero below.
    if (length <= 0.0) continue;
    // The last piece also takes a rest that rounding left slightly too long; the min then holds t
    // at its end.
    if (rest <= length || i + 1 == pixels.size()) {
      const double t = std::min(rest / length, 1.0);
      const RealPoint direction{(b.x - a.x) / length, (b.y - a.y) / length};
      // Screen y grows downwards, so the right of travel is (-dy, dx).
      return Station{
          {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, direction, {-direction.y, direction.x}};
    }
    rest -= length;
  }
  return std::nullopt;
}

}  // namespace

// Each part starts with its own M, so separate parts are never joined by a line. Two vertices at
// (0,0) and (10,5) give "M0 0L10 5", with Z added when closed.
std::string PathData(const ViewTransform& view, const std::vector<Path>& parts, bool closed) {
  std::string d;
  for (const Path& part : parts) {
    if (part.empty()) continue;
    for (size_t i = 0; i < part.size(); ++i) {
      const RealPoint p = view.ToPixel(part[i]);
      d += i == 0 ? 'M' : 'L';
      d += Num(p.x, 1);
      d += ' ';
      d += Num(p.y, 1);
    }
    if (closed) d += 'Z';
  }
  return d;
}

// Compares single pieces between neighbouring vertices, not whole parts; on a tie the first wins.
// Without any piece, `valid` stays false, which callers must check before using the point.
Anchor LabelAnchor(const ViewTransform& view, const std::vector<Path>& parts) {
  Anchor best;
  // Starts below zero so that even a piece of length 0 gives a valid anchor.
  double bestLength = -1.0;
  for (const Path& part : parts) {
    for (size_t i = 1; i < part.size(); ++i) {
      const RealPoint a = view.ToPixel(part[i - 1]);
      const RealPoint b = view.ToPixel(part[i]);
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      if (length > bestLength) {
        bestLength = length;
        best.at = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        double angle = std::atan2(b.y - a.y, b.x - a.x) * 180.0 / 3.14159265358979323846;
        // Turning by 180 degrees keeps the text along the line but not upside down: a piece drawn
        // at 135 degrees gets -45.
        if (angle > 90.0) angle -= 180.0;
        if (angle < -90.0) angle += 180.0;
        best.angle = angle;
        best.length = length;
        best.valid = true;
      }
    }
  }
  return best;
}

// Tests the map frame only, edges included; the legend strip to its right counts as outside.
bool InFrame(RealPoint p, const SvgLayout& layout) {
  return p.x >= 0 && p.y >= 0 && p.x <= layout.mapWidth && p.y <= layout.mapHeight;
}

void DrawNumbers(SvgWriter& svg, const ViewTransform& view, const MatchedMark& matched,
                 const std::string& prefix, LabelPlacer* placer) {
  if (!matched.numbers || matched.street.parts.empty()) return;
  const Path& part = matched.street.parts.front();
  const SideNumbers& n = *matched.numbers;
  struct Label {
    double fraction;
    int side;  // +1 right (first side), -1 left
    int number;
    const char* id;
  };
  // Starting at 0.06 and 0.94 keeps the numbers off the segment's very ends, where other streets
  // may meet it.
  const Label labels[] = {{0.06, 1, n.firstFrom, "number-first-from"},
                          {0.94, 1, n.firstTo, "number-first-to"},
                          {0.06, -1, n.secondFrom, "number-second-from"},
                          {0.94, -1, n.secondTo, "number-second-to"}};
  svg.Open("g", {{"class", "range-numbers"},
                 {"font-size", "11"},
                 {"stroke", "#ffffff"},
                 {"stroke-width", "3"},
                 {"paint-order", "stroke"},
                 {"fill", colour::kMatched},
                 {"text-anchor", "middle"},
                 {"font-family", "sans-serif"}});
  for (const Label& label : labels) {
    // From the end inwards; without a placer only the first place.
    const double steps[] = {0.0, 0.08, 0.16, 0.24, 0.32};
    std::vector<RealPoint> places;
    std::vector<PixelBox> boxes;
    const std::string text = std::to_string(label.number);
    for (double step : steps) {
      const double fraction = label.fraction < 0.5 ? label.fraction + step : label.fraction - step;
      const std::optional<Station> station = StationAlong(view, part, fraction);
      if (!station) continue;
      // The sign of `side` flips the normal, putting the number 13 pixels right or left of the
      // line. The extra 4 moves the baseline down, since SVG text stands on its y and would
      // otherwise sit too high.
      const double gap = 13.0 * label.side;
      const RealPoint at{station->at.x + station->right.x * gap,
                         station->at.y + station->right.y * gap + 4.0};
      places.push_back(at);
      // The size 11 must match the group's font-size, or the box would not fit the drawn text.
      // `places` and `boxes` grow together, so one index serves both.
      boxes.push_back(TextBox(text, 11, at, 0));
      if (placer == nullptr) break;
    }
    if (places.empty()) continue;
    const int chosen = placer != nullptr ? placer->Place(boxes) : 0;
    // A negative answer means no place was free, and the number is left out.
    if (chosen < 0) continue;
    const RealPoint at = places[static_cast<std::size_t>(chosen)];
    if (placer != nullptr) {
      svg.Text("text",
               {{"id", prefix + label.id},
                {"class", "label"},
                {"data-box", BoxAttribute(boxes[static_cast<std::size_t>(chosen)])},
                {"x", Num(at.x, 1)},
                {"y", Num(at.y, 1)}},
               text);
    } else {
      svg.Text("text", {{"id", prefix + label.id}, {"x", Num(at.x, 1)}, {"y", Num(at.y, 1)}},
               text);
    }
  }
  svg.Close();
  // The way the segment is drawn, which decides right and left.
  if (const std::optional<Station> mid = StationAlong(view, part, 0.5)) {
    // The triangle reaches 7 pixels ahead of the middle and 5 behind, and is 10 wide at its back.
    const RealPoint tip{mid->at.x + mid->direction.x * 7, mid->at.y + mid->direction.y * 7};
    const RealPoint back{mid->at.x - mid->direction.x * 5, mid->at.y - mid->direction.y * 5};
    const RealPoint left{back.x - mid->right.x * 5, back.y - mid->right.y * 5};
    const RealPoint right{back.x + mid->right.x * 5, back.y + mid->right.y * 5};
    svg.Empty("path",
              {{"class", "segment-direction"},
               {"d", "M" + Num(tip.x, 1) + " " + Num(tip.y, 1) + "L" + Num(left.x, 1) + " " +
                         Num(left.y, 1) + "L" + Num(right.x, 1) + " " + Num(right.y, 1) + "Z"},
               {"fill", "#ffffff"},
               {"stroke", colour::kMatched}});
  }
}

void DrawScaleBar(SvgWriter& svg, const ViewTransform& view, const SvgLayout& layout) {
  // Asks for a length near a quarter of the map width: at 900 pixels and 0.5 pixels per metre, 225
  // pixels or 450 metres. The rounded length is then converted back to pixels, so bar and label
  // agree.
  const ScaleBarLength length = RoundScaleLength(layout.mapWidth * 0.25 / view.PixelsPerMetre());
  const double pixels = length.metres * view.PixelsPerMetre();
  const double x = 16.0;
  const double y = layout.mapHeight - 18.0;
  svg.Open("g", {{"id", "scale-bar"}, {"font-family", "sans-serif"}, {"font-size", "11"}});
  svg.Empty("rect", {{"x", Num(x - 6)},
                     {"y", Num(y - 20)},
                     {"width", Num(pixels + 12, 1)},
                     {"height", "30"},
                     {"fill", "#ffffff"},
                     {"fill-opacity", "0.8"}});
  svg.Empty("path", {{"d", "M" + Num(x) + " " + Num(y - 4) + "V" + Num(y) + "H" +
                               Num(x + pixels, 1) + "V" + Num(y - 4)},
                     {"fill", "none"},
                     {"stroke", "#000000"},
                     {"stroke-width", "2"}});
  svg.Text("text", {{"x", Num(x + pixels / 2, 1)}, {"y", Num(y - 8)}, {"text-anchor", "middle"}},
           length.label);
  svg.Close();
}

void DrawNorthArrow(SvgWriter& svg, const SvgLayout& layout) {
  const double x = layout.mapWidth - 30.0;
  const double y = 20.0;
  svg.Open("g", {{"id", "north-arrow"}, {"font-family", "sans-serif"}});
  // The path uses relative steps: from the tip 9 right and 30 down, back to a notch 8 higher, then
  // to the left foot.
  svg.Empty("path",
            {{"d", "M" + Num(x) + " " + Num(y + 6) + "l9 30l-9 -8l-9 8z"}, {"fill", "#000000"}});
  svg.Text("text",
           {{"x", Num(x)},
            {"y", Num(y + 4)},
            {"text-anchor", "middle"},
            {"font-size", "13"},
            {"font-weight", "bold"}},
           "N");
  svg.Close();
}

}  // namespace mapview
