/*
 * Turns a map scene into one SVG drawing by painting layers from back to front, so each later
 * element covers the ones before it. A single view transform carries real coordinates to pixels
 * for all map layers, which keeps them aligned. Most layers are skipped when the scene has nothing
 * for them. Map content sits inside a clipped group; scale bar, attribution, north arrow, frame,
 * legend and detail follow after that group is closed. Some data is prepared early and painted
 * late, such as the region labels and the placement.
 */
#include "mapview/SvgMap.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "mapview/SvgPieces.h"

namespace mapview {

// Every Open of an inner element needs its Close in the same block, since the nesting decides
// which group attributes and which clip apply. Moving a block changes what hides what, not just
// the order of the text.
SvgDrawing DrawScene(const MapScene& scene, const SvgLayout& layout) {
  SvgDrawing drawing;
  // The map takes x from 0 to mapWidth and the legend's width is added to its right: 800 and 200
  // give a drawing 1000 wide.
  drawing.width = layout.mapWidth + layout.legendWidth;
  drawing.height = layout.mapHeight;
  const ViewTransform view(scene.crs, scene.window, layout.mapWidth, layout.mapHeight);

  SvgWriter svg;
  svg.Open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                   {"width", Num(drawing.width)},
                   {"height", Num(drawing.height)},
                   {"viewBox", "0 0 " + Num(drawing.width) + " " + Num(drawing.height)}});
  svg.Open("defs");
  // The map group below refers to this id. Without the clip, streets and regions that run past the
  // window would be painted across the legend's space.
  svg.Open("clipPath", {{"id", "map-frame"}});
  svg.Empty("rect", {{"width", Num(layout.mapWidth)}, {"height", Num(layout.mapHeight)}});
  svg.Close();
  svg.Close();
  svg.Empty("rect", {{"id", "map-background"},
                     {"width", Num(layout.mapWidth)},
                     {"height", Num(layout.mapHeight)},
                     {"fill", "#fbfaf5"}});
  svg.Open("g", {{"id", "map"},
                 {"clip-path", "url(#map-frame)"},
                 {"stroke-linecap", "round"},
                 {"stroke-linejoin", "round"}});

  // Regions that reach into the frame, each with its label where it shows.
  const RealBox visible = view.Visible();
  // The two vectors run in parallel: entry i of regionLabels belongs to entry i of shownRegions.
  // The pointers refer into scene.regions, so they hold as long as the scene does.
  std::vector<const RegionMark*> shownRegions;
  std::vector<RealPoint> regionLabels;
  for (const RegionMark& region : scene.regions) {
    RealBox box;
    for (const Path& ring : region.rings) box.Add(ring);
    // This compares bounding boxes only. A region whose box touches the frame but whose shape does
    // not still passes; the clip hides its outline and the grid search finds no place for its
    // name.
    if (!box.Overlaps(visible)) continue;
    shownRegions.push_back(&region);
    // A region whose own label point lies outside the frame is named at the
    // point of a grid over the frame that lies inside it nearest that label
    // point (towards the region's bulk, away from the marks in the middle);
    // one that shows no such point stays unnamed.
    RealPoint label = view.ToPixel(region.labelAt);
    if (!InFrame(label, layout)) {
      const RealPoint outside = label;
      // A negative x marks "no place found" and is tested again where the names are written.
      label = {-1.0, -1.0};
      double best = INFINITY;
      constexpr int kSteps = 12;
      for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
          // The grid has 13 by 13 points, kept 50 pixels from the sides, 30 from the top and 50
          // from the bottom. With a mapWidth of 800, i = 6 gives 50 + 700 * 6 / 12 = 400, the
          // middle.
          const RealPoint pixel{50.0 + (layout.mapWidth - 100.0) * i / kSteps,
                                30.0 + (layout.mapHeight - 80.0) * j / kSteps};
          const double distance = std::hypot(pixel.x - outside.x, pixel.y - outside.y);
          // The cheap distance test comes first, so the rings are examined only for a point that
          // would improve on the best so far.
          if (distance < best && InsideRings(region.rings, view.ToReal(pixel))) {
            best = distance;
            label = pixel;
          }
        }
      }
    }
    // Pushed even when no place was found, otherwise the labels would slip out of step with
    // shownRegions.
    regionLabels.push_back(label);
  }

  if (!shownRegions.empty()) {
    svg.Open("g", {{"id", "regions"}});
    for (const RegionMark* shown : shownRegions) {
      const RegionMark& region = *shown;
      // With the even-odd rule a ring inside another ring cuts a hole, whichever way the rings are
      // wound.
      svg.Empty("path", {{"class", region.chosen ? "region region-chosen" : "region"},
                         {"d", PathData(view, region.rings, true)},
                         {"fill", region.chosen ? colour::kRegionChosen : "none"},
                         {"fill-opacity", "0.6"},
                         {"fill-rule", "evenodd"},
                         {"stroke", colour::kRegion},
                         {"stroke-width", "1.5"},
                         {"stroke-dasharray", "6 3"}});
    }
    svg.Close();
  }

  if (!scene.streets.empty()) {
    svg.Open(
        "g",
        {{"id", "streets"}, {"fill", "none"}, {"stroke", colour::kStreet}, {"stroke-width", "2"}});
    for (const StreetMark& street : scene.streets) {
      svg.Empty("path", {{"class", "street"}, {"d", PathData(view, street.parts, false)}});
    }
    svg.Close();
    // Each name once, along its longest visible piece.
    svg.Open("g", {{"id", "street-names"},
                   {"font-family", "sans-serif"},
                   {"font-size", "10"},
                   {"fill", "#555555"},
                   {"text-anchor", "middle"}});
    // A name is entered only once it has been drawn. A street piece too short for its label
    // therefore leaves the name open for a later piece with the same name.
    std::set<std::string> named;
    for (const StreetMark& street : scene.streets) {
      if (street.name.empty() || named.count(street.name)) continue;
      // The fit test reckons 5.5 per byte of the name: "Main Street" has 11 and needs a length of
      // at least 60.5.
      const Anchor anchor = LabelAnchor(view, street.parts);
      // Only where the name fits along its piece: a wide view stays legible.
      if (!anchor.valid || !InFrame(anchor.at, layout) ||
          anchor.length < 5.5 * static_cast<double>(street.name.size())) {
        continue;
      }
      named.insert(street.name);
      // The text is lifted by 3 and then turned about the unlifted anchor, so the gap stays at
      // right angles to the street. At an angle of 90 the lift upwards becomes a shift of 3 to the
      // right.
      svg.Text("text",
               {{"x", Num(anchor.at.x, 1)},
                {"y", Num(anchor.at.y - 3, 1)},
                {"transform", "rotate(" + Num(anchor.angle, 1) + " " + Num(anchor.at.x, 1) + " " +
                                  Num(anchor.at.y, 1) + ")"}},
               street.name);
    }
    svg.Close();
  }

  if (scene.placement) {
    // Drawn before the matched segment, so the band of 11 shows 3 on either side of that line's 5.
    // Butt ends override the round ones of the map group, which would lengthen each zone by 5.5 at
    // both ends.
    svg.Open("g", {{"id", "inset-zones"},
                   {"fill", "none"},
                   {"stroke", colour::kInset},
                   {"stroke-width", "11"},
                   {"stroke-linecap", "butt"}});
    for (const Path& zone : scene.placement->insetZones) {
      svg.Empty("path", {{"class", "inset-zone"}, {"d", PathData(view, {zone}, false)}});
    }
    svg.Close();
  }

  // The first street takes the colour of a matched segment, and the ids stay unique for up to two
  // entries.
  for (size_t i = 0; i < scene.crossingStreets.size(); ++i) {
    const StreetMark& street = scene.crossingStreets[i];
    svg.Empty("path", {{"class", "crossing-street"},
                       {"id", i == 0 ? "first-street" : "second-street"},
                       {"d", PathData(view, street.parts, false)},
                       {"fill", "none"},
                       {"stroke", i == 0 ? colour::kMatched : colour::kSecondStreet},
                       {"stroke-width", "4"}});
    const Anchor anchor = LabelAnchor(view, street.parts);
    // Unlike the background street names, these are written whatever the length of the piece, and
    // level rather than turned.
    if (anchor.valid) {
      svg.Text("text",
               {{"x", Num(anchor.at.x, 1)},
                {"y", Num(anchor.at.y - 6, 1)},
                {"font-family", "sans-serif"},
                {"font-size", "12"},
                {"fill", i == 0 ? colour::kMatched : colour::kSecondStreet},
                {"text-anchor", "middle"}},
               street.name);
    }
  }

  for (const StreetMark& street : scene.candidateStreets) {
    // The partial opacity lets the streets underneath show through.
    svg.Empty("path", {{"class", "candidate-street"},
                       {"d", PathData(view, street.parts, false)},
                       {"fill", "none"},
                       {"stroke", colour::kCandidate},
                       {"stroke-width", "3"},
                       {"stroke-opacity", "0.7"}});
  }

  if (scene.matched) {
    svg.Empty("path", {{"id", "matched-segment"},
                       {"d", PathData(view, scene.matched->street.parts, false)},
                       {"fill", "none"},
                       {"stroke", colour::kMatched},
                       {"stroke-width", "5"}});
    DrawNumbers(svg, view, *scene.matched, "");
  }

  for (const RealPoint& crossing : scene.crossings) {
    const RealPoint p = view.ToPixel(crossing);
    // The square starts 5 left of and above the crossing, so it is centred there; turning it by 45
    // degrees about the same point makes a diamond reaching about 7 pixels each way.
    svg.Empty("rect", {{"class", "crossing"},
                       {"x", Num(p.x - 5, 1)},
                       {"y", Num(p.y - 5, 1)},
                       {"width", "10"},
                       {"height", "10"},
                       {"transform", "rotate(45 " + Num(p.x, 1) + " " + Num(p.y, 1) + ")"},
                       {"fill", colour::kCrossing},
                       {"stroke", "#ffffff"}});
  }

  // The second half of the placement waits until here so that its line and point lie over the
  // matched segment. The circle follows the dashed line and covers its starting end.
  if (scene.placement) {
    const RealPoint on = view.ToPixel(scene.placement->onLine);
    const RealPoint off = view.ToPixel(scene.placement->offsetPoint);
    svg.Empty("path", {{"id", "offset-line"},
                       {"d", "M" + Num(on.x, 1) + " " + Num(on.y, 1) + "L" + Num(off.x, 1) + " " +
                                 Num(off.y, 1)},
                       {"stroke", "#000000"},
                       {"stroke-width", "1.5"},
                       {"stroke-dasharray", "4 3"}});
    svg.Empty("circle", {{"id", "online-point"},
                         {"cx", Num(on.x, 1)},
                         {"cy", Num(on.y, 1)},
                         {"r", "4"},
                         {"fill", colour::kOnLine},
                         {"stroke", "#ffffff"},
                         {"stroke-width", "1.5"}});
  }

  if (!scene.candidates.empty()) {
    svg.Open("g", {{"id", "candidates"}, {"font-family", "sans-serif"}, {"font-size", "11"}});
    for (const CandidateMark& candidate : scene.candidates) {
      // A candidate without a location gets no mark; the check must stay ahead of the dereference
      // below.
      if (!candidate.at) continue;
      const RealPoint p = view.ToPixel(*candidate.at);
      svg.Open("g", {{"class", "candidate"}});
      svg.Empty("circle", {{"cx", Num(p.x, 1)},
                           {"cy", Num(p.y, 1)},
                           {"r", "5"},
                           {"fill", colour::kCandidate},
                           {"stroke", "#ffffff"},
                           {"stroke-width", "1.5"}});
      svg.Text("text", {{"x", Num(p.x + 8, 1)}, {"y", Num(p.y - 6, 1)}, {"fill", "#7f3f00"}},
               candidate.name + " (" + std::to_string(candidate.score) + ")");
      svg.Close();
    }
    svg.Close();
  }

  // Names come long after their outlines so that streets and marks do not cover them.
  if (!shownRegions.empty()) {
    svg.Open("g", {{"id", "region-names"},
                   {"font-family", "sans-serif"},
                   {"font-size", "13"},
                   {"fill", colour::kRegion},
                   {"text-anchor", "middle"},
                   {"font-style", "italic"}});
    for (size_t i = 0; i < shownRegions.size(); ++i) {
      if (regionLabels[i].x < 0.0) continue;
      svg.Text("text",
               {{"class", "region-name"},
                {"x", Num(regionLabels[i].x, 1)},
                {"y", Num(regionLabels[i].y, 1)}},
               shownRegions[i]->name);
    }
    svg.Close();
  }

  // Last in the map group, so no other map layer hides the result. The drawing's resultPixel is
  // assigned only here and keeps its initial value when the scene has no result.
  if (scene.result) {
    const RealPoint p = view.ToPixel(*scene.result);
    drawing.resultPixel = p;
    svg.Empty("circle", {{"id", "result-point"},
                         {"cx", Num(p.x, 1)},
                         {"cy", Num(p.y, 1)},
                         {"r", "7"},
                         {"fill", colour::kResult},
                         {"stroke", "#ffffff"},
                         {"stroke-width", "2"}});
  }
  svg.Close();  // map

  DrawScaleBar(svg, view, layout);
  if (!scene.attribution.empty()) {
    // The stroke is painted before the fill, giving the letters a white halo; in the usual order
    // the outline of 3 would eat into them.
    svg.Text("text",
             {{"id", "attribution"},
              {"x", Num(layout.mapWidth - 6)},
              {"y", Num(layout.mapHeight - 6)},
              {"text-anchor", "end"},
              {"font-family", "sans-serif"},
              {"font-size", "10"},
              {"fill", "#333333"},
              {"stroke", "#ffffff"},
              {"stroke-width", "3"},
              {"paint-order", "stroke"}},
             scene.attribution);
  }
  DrawNorthArrow(svg, layout);
  // Drawn outside the clipped group, which would cut off the outer half of the border's stroke.
  svg.Empty("rect", {{"width", Num(layout.mapWidth)},
                     {"height", Num(layout.mapHeight)},
                     {"fill", "none"},
                     {"stroke", "#444444"}});
  // The legend must be drawn first, because its bottom edge decides where the detail begins, 20
  // further down.
  const double legendBottom = DrawLegend(svg, scene, layout);
  DrawDetail(svg, scene, layout, legendBottom + 20.0);
  drawing.svg = svg.Finish();
  return drawing;
}

}  // namespace mapview
