// The matched segment close up: at the map's scale the placement (inset
// zones, point on the line, offset) is often only a few pixels.
#include <algorithm>

#include "geofind/mapview/GroundScale.h"
#include "geofind/mapview/ScaleBar.h"
#include "geofind/mapview/SvgPieces.h"

namespace mapview {

// Draws a square panel in the legend column whose upper edge lies at y = top. DrawScene calls it
// after DrawLegend, since top comes from where the legend ends. Without a matched segment that has
// geometry nothing is written.
void DrawDetail(SvgWriter& svg, const MapScene& scene, const SvgLayout& layout, double top) {
  if (!scene.matched || scene.matched->street.parts.empty()) return;
  // The side is the smaller of the column's width less 12 px on either side and the height left
  // below top less 30 px. With a legend 300 wide and a map 800 high, top 350 gives min(276, 420) =
  // 276, while top 660 gives 110, which is under 120, so the panel is left out.
  const double size = std::min(layout.legendWidth - 24.0, layout.mapHeight - top - 30.0);
  if (size < 120.0) return;
  const double left = layout.mapWidth + 12.0;
  RealBox box;
  for (const Path& part : scene.matched->street.parts) box.Add(part);
  // The result may lie beside the segment, so it widens the box too; otherwise the window could
  // cut it off.
  if (scene.result) box.Add(*scene.result);
  // A margin of a third of the segment around it, at least 10 m.
  const double ground = std::max(GroundSize(scene.crs, box) * 1.35, 10.0);
  // The factors turn metres on the ground into coordinate units at the box's centre. With 70000 m
  // to one unit of x, a ground of 140 m reaches 140 / 2 / 70000 = 0.001 units to either side.
  // Dividing x and y by their own factors makes the window as wide as it is high on the ground,
  // like the square it fills.
  const GroundScale scale = GroundScaleAt(scene.crs, box.Centre());
  RealBox window;
  window.Add(RealPoint{box.Centre().x - ground / 2 / scale.metresPerX,
                       box.Centre().y - ground / 2 / scale.metresPerY});
  window.Add(RealPoint{box.Centre().x + ground / 2 / scale.metresPerX,
                       box.Centre().y + ground / 2 / scale.metresPerY});
  // A view of its own, separate from the map's. Its pixels count from the panel's corner, and the
  // translate of the group below moves them into the legend column.
  const ViewTransform view(scene.crs, window, size, size);

  svg.Text("text",
           {{"x", Num(left)},
            {"y", Num(top - 8)},
            {"font-family", "sans-serif"},
            {"font-size", "12"},
            {"font-weight", "bold"}},
           "Matched segment, close up");
  // A clip path is read in the coordinates of the element that refers to it. That element sits
  // inside the translated group, so this rectangle needs no x or y.
  svg.Open("clipPath", {{"id", "detail-frame"}});
  svg.Empty("rect", {{"width", Num(size)}, {"height", Num(size)}});
  svg.Close();
  svg.Open("g", {{"id", "detail"}, {"transform", "translate(" + Num(left) + " " + Num(top) + ")"}});
  svg.Empty("rect", {{"width", Num(size)}, {"height", Num(size)}, {"fill", "#fbfaf5"}});
  // The clip is on this inner group only, so that the scale bar and the frame, drawn after it
  // closes, are not cut.
  svg.Open("g", {{"clip-path", "url(#detail-frame)"},
                 {"stroke-linecap", "round"},
                 {"stroke-linejoin", "round"}});
  // Only the chosen region is painted, as a ground beneath the streets. With the even-odd rule a
  // ring inside another one leaves a hole.
  for (const RegionMark& region : scene.regions) {
    if (!region.chosen) continue;
    svg.Empty("path", {{"d", PathData(view, region.rings, true)},
                       {"fill", colour::kRegionChosen},
                       {"fill-opacity", "0.6"},
                       {"fill-rule", "evenodd"},
                       {"stroke", "none"}});
  }
  svg.Open("g", {{"fill", "none"}, {"stroke", colour::kStreet}, {"stroke-width", "2"}});
  for (const StreetMark& street : scene.streets) {
    svg.Empty("path", {{"d", PathData(view, street.parts, false)}});
  }
  svg.Close();
  // Drawn before the segment, so that a zone 13 px wide shows 4 px on either side of the 5 px
  // line. Butt ends override the group's round ones, which would make each zone look 6.5 px longer
  // at both ends.
  if (scene.placement) {
    for (const Path& zone : scene.placement->insetZones) {
      svg.Empty("path", {{"class", "detail-inset-zone"},
                         {"d", PathData(view, {zone}, false)},
                         {"fill", "none"},
                         {"stroke", colour::kInset},
                         {"stroke-width", "13"},
                         {"stroke-linecap", "butt"}});
    }
  }
  svg.Empty("path", {{"d", PathData(view, scene.matched->street.parts, false)},
                     {"fill", "none"},
                     {"stroke", colour::kMatched},
                     {"stroke-width", "5"}});
  // No LabelPlacer is passed here: the one in DrawScene is made for the map's pixels, not for this
  // panel's.
  DrawNumbers(svg, view, *scene.matched, "detail-");
  if (scene.placement) {
    const RealPoint on = view.ToPixel(scene.placement->onLine);
    const RealPoint off = view.ToPixel(scene.placement->offsetPoint);
    svg.Empty("path", {{"d", "M" + Num(on.x, 1) + " " + Num(on.y, 1) + "L" + Num(off.x, 1) + " " +
                                 Num(off.y, 1)},
                       {"stroke", "#000000"},
                       {"stroke-width", "1.5"},
                       {"stroke-dasharray", "4 3"}});
    svg.Empty("circle", {{"cx", Num(on.x, 1)},
                         {"cy", Num(on.y, 1)},
                         {"r", "4"},
                         {"fill", colour::kOnLine},
                         {"stroke", "#ffffff"},
                         {"stroke-width", "1.5"}});
  }
  // Drawn last of the marks, so it lies on top of the offset line and the dot on the segment.
  // There is no ring for overlapping marks here as there is on the map.
  if (scene.result) {
    const RealPoint p = view.ToPixel(*scene.result);
    svg.Empty("circle", {{"class", "detail-result-point"},
                         {"cx", Num(p.x, 1)},
                         {"cy", Num(p.y, 1)},
                         {"r", "6"},
                         {"fill", colour::kResult},
                         {"stroke", "#ffffff"},
                         {"stroke-width", "2"}});
  }
  svg.Close();
  // Its own scale.
  const ScaleBarLength length = RoundScaleLength(size * 0.4 / view.PixelsPerMetre());
  // Measured back from the rounded length, so that the bar agrees with its label. At 2 px to the
  // metre a side of 276 px asks for 276 * 0.4 / 2 = 55.2 m; were that rounded to 50 m, the bar
  // would be 100 px long.
  const double pixels = length.metres * view.PixelsPerMetre();
  svg.Empty("path", {{"d", "M8 " + Num(size - 12) + "V" + Num(size - 8) + "H" + Num(8 + pixels, 1) +
                               "V" + Num(size - 12)},
                     {"fill", "none"},
                     {"stroke", "#000000"},
                     {"stroke-width", "2"}});
  svg.Text("text",
           {{"x", Num(8 + pixels / 2, 1)},
            {"y", Num(size - 16)},
            {"text-anchor", "middle"},
            {"font-family", "sans-serif"},
            {"font-size", "11"}},
           length.label);
  // The frame comes after the clipped content, so that lines running to the edge don't paint over
  // it.
  svg.Empty("rect",
            {{"width", Num(size)}, {"height", Num(size)}, {"fill", "none"}, {"stroke", "#444444"}});
  svg.Close();
}

}  // namespace mapview
