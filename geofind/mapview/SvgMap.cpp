/*
 * Turns a MapScene into a single SVG text, together with its size and the pixel of the result.
 * What is written later lies on top, so the order runs from regions through streets, matched
 * segment and point marks to the labels. One ViewTransform converts coordinates for the whole map,
 * and one LabelPlacer keeps account of the room taken. Corners are reserved first and point marks
 * before the labels, and the labels then ask for room in order of importance, so moving a step
 * changes which names find a place. The legend and the close-up follow outside the map's clip.
 */
#include "geofind/mapview/SvgMap.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "geofind/mapview/LabelPlacer.h"
#include "geofind/mapview/SvgPieces.h"

namespace mapview {

namespace {

// What a candidate is: a street offered for a name not found (with its
// score), or the region a located candidate lies in.
std::string CandidateLabel(const CandidateMark& candidate) {
  // The score tells how well a street fits the name asked for, as in "street Main Street (87)";
  // the other forms name the region instead.
  if (candidate.closeMatch) {
    return "street " + candidate.name + " (" + std::to_string(candidate.score) + ")";
  }
  if (candidate.region.empty()) return candidate.name + ", in no region";
  // Avoids saying the same thing twice: a candidate named like its region reads "region
  // Northside", not "Northside, region Northside".
  if (candidate.name.empty() || candidate.name == candidate.region) {
    return "region " + candidate.region;
  }
  return candidate.name + ", region " + candidate.region;
}

}  // namespace

// The drawing is as wide as map and legend together but only as high as the map, so the legend
// column has to fit that height. resultPixel is set only when the scene has a result.
SvgDrawing DrawScene(const MapScene& scene, const SvgLayout& layout) {
  SvgDrawing drawing;
  drawing.width = layout.mapWidth + layout.legendWidth;
  drawing.height = layout.mapHeight;
  const ViewTransform view(scene.crs, scene.window, layout.mapWidth, layout.mapHeight);
  LabelPlacer placer(layout.mapWidth, layout.mapHeight);
  // The corners the scale bar, the north arrow and the attribution hold.
  placer.Reserve(PixelBox{0, layout.mapHeight - 46, layout.mapWidth * 0.3 + 30, 46});
  placer.Reserve(PixelBox{layout.mapWidth - 50, 0, 50, 64});
  // Reserved only if the text will be drawn. On a map of 1000 by 800 the box runs from x 400 to
  // 1000 and y 780 to 800, clear of the scale bar's corner, which ends at x 330.
  if (!scene.attribution.empty()) {
    placer.Reserve(
        PixelBox{layout.mapWidth * 0.4, layout.mapHeight - 20, layout.mapWidth * 0.6, 20});
  }

  SvgWriter svg;
  svg.Open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                   {"width", Num(drawing.width)},
                   {"height", Num(drawing.height)},
                   {"viewBox", "0 0 " + Num(drawing.width) + " " + Num(drawing.height)}});
  svg.Open("defs");
  // Geometry is not cut to the window before it is drawn; the clip keeps long streets and large
  // regions from running into the legend column.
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
  // These two lists run in step: entry i of regionLabels is the label pixel of entry i of
  // shownRegions. The pointers refer to scene.regions, which doesn't change during the call.
  std::vector<const RegionMark*> shownRegions;
  std::vector<RealPoint> regionLabels;
  for (const RegionMark& region : scene.regions) {
    RealBox box;
    for (const Path& ring : region.rings) box.Add(ring);
    // The test compares boxes only, so a region can pass whose box reaches into the frame while
    // its area doesn't. The grid search below then finds no point and the region stays unnamed.
    if (!box.Overlaps(visible)) continue;
    shownRegions.push_back(&region);
    // A region whose own label point lies outside the frame is named at the
    // point of a grid over the frame that lies inside it nearest that label
    // point (towards the region's bulk, away from the marks in the middle);
    // one that shows no such point stays unnamed.
    RealPoint label = view.ToPixel(region.labelAt);
    if (!InFrame(label, layout)) {
      const RealPoint outside = label;
      // A negative x stands for "no place found"; the label loop further down skips such regions.
      label = {-1.0, -1.0};
      double best = INFINITY;
      // Twelve steps give 13 by 13 points. On a map of 1000 by 800 they lie 75 px apart from x 50
      // to 950 and 60 px apart from y 30 to 750, which leaves room for the text at the edges.
      constexpr int kSteps = 12;
      for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
          const RealPoint pixel{50.0 + (layout.mapWidth - 100.0) * i / kSteps,
                                30.0 + (layout.mapHeight - 80.0) * j / kSteps};
          const double distance = std::hypot(pixel.x - outside.x, pixel.y - outside.y);
          // The distance is tested first, so the rings are only searched for a point that would be
          // an improvement. Of points equally near, the first one found stays.
          if (distance < best && InsideRings(region.rings, view.ToReal(pixel))) {
            best = distance;
            label = pixel;
          }
        }
      }
    }
    regionLabels.push_back(label);
  }

  if (!shownRegions.empty()) {
    svg.Open("g", {{"id", "regions"}});
    for (const RegionMark* shown : shownRegions) {
      const RegionMark& region = *shown;
      // Without the test for an empty askedRegion a region with no name would count as asked.
      // Where a region is both chosen and asked, the choices below let chosen win.
      const bool asked = !scene.askedRegion.empty() && region.name == scene.askedRegion;
      svg.Empty("path", {{"class", region.chosen ? "region region-chosen"
                                   : asked       ? "region region-asked"
                                                 : "region"},
                         {"d", PathData(view, region.rings, true)},
                         {"fill", region.chosen ? colour::kRegionChosen
                                  : asked       ? colour::kRegionAsked
                                                : "none"},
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
  }

  // The zones go beneath the matched segment, which is drawn later: of their 11 px, 3 px show on
  // either side of its 5 px.
  if (scene.placement) {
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

  for (size_t i = 0; i < scene.crossingStreets.size(); ++i) {
    const StreetMark& street = scene.crossingStreets[i];
    svg.Empty("path", {{"class", "crossing-street"},
                       {"id", i == 0 ? "first-street" : "second-street"},
                       {"d", PathData(view, street.parts, false)},
                       {"fill", "none"},
                       {"stroke", i == 0 ? colour::kMatched : colour::kSecondStreet},
                       {"stroke-width", "4"}});
  }

  // Slightly transparent, so that the streets beneath can still be made out.
  for (const StreetMark& street : scene.candidateStreets) {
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
    // The numbers get the placer before the names do. The empty prefix here, "asked-" below and
    // "detail-" in the close-up tell the three uses apart.
    DrawNumbers(svg, view, *scene.matched, "", &placer);
  }
  // The street is drawn segment by segment because each segment has range numbers of its own.
  // Dashes set it apart from a segment that was really matched.
  if (!scene.askedStreet.empty()) {
    svg.Open("g", {{"id", "asked-street"}});
    for (const MatchedMark& segment : scene.askedStreet) {
      svg.Empty("path", {{"class", "asked-segment"},
                         {"d", PathData(view, segment.street.parts, false)},
                         {"fill", "none"},
                         {"stroke", colour::kMatched},
                         {"stroke-width", "3"},
                         {"stroke-dasharray", "8 3"}});
      DrawNumbers(svg, view, segment, "asked-", &placer);
    }
    svg.Close();
  }

  // The marks, each drawn whole: one that would cover a mark drawn before
  // it is drawn as a wider ring, so that the one beneath shows through.
  std::vector<std::pair<RealPoint, double>> drawnMarks;
  // Marks count as circles that overlap when their centres are closer than the sum of the radii. A
  // result of radius 7 lying 10 px from the on-line dot of radius 4 covers it, as 10 < 11; at
  // exactly 11 px they only touch and both stay dots.
  auto covers = [&drawnMarks](RealPoint p, double radius) {
    for (const auto& [at, r] : drawnMarks) {
      if (std::hypot(at.x - p.x, at.y - p.y) < r + radius) return true;
    }
    return false;
  };
  // A mark looks only at those drawn before it, so the order of the calls decides which becomes
  // the ring. A result of radius 7 over another mark turns into an unfilled circle of radius 12
  // with a 3 px stroke in its own colour.
  auto dot = [&](const char* id, const char* cls, RealPoint p, double radius, const char* fill) {
    const bool ring = covers(p, radius);
    const double r = ring ? radius + 5.0 : radius;
    svg.Empty("circle", {{"id", id},
                         {"class", std::string(cls) + (ring ? " ring" : "")},
                         {"cx", Num(p.x, 1)},
                         {"cy", Num(p.y, 1)},
                         {"r", Num(r)},
                         {"fill", ring ? "none" : fill},
                         {"stroke", ring ? fill : "#ffffff"},
                         {"stroke-width", ring ? "3" : "1.5"}});
    // The radius actually drawn is stored, so that later marks and labels also heed the widened
    // ring.
    drawnMarks.emplace_back(p, r);
  };

  for (const RealPoint& crossing : scene.crossings) {
    const RealPoint p = view.ToPixel(crossing);
    svg.Empty("rect", {{"class", "crossing"},
                       {"x", Num(p.x - 5, 1)},
                       {"y", Num(p.y - 5, 1)},
                       {"width", "10"},
                       {"height", "10"},
                       {"transform", "rotate(45 " + Num(p.x, 1) + " " + Num(p.y, 1) + ")"},
                       {"fill", colour::kCrossing},
                       {"stroke", "#ffffff"}});
    // A square of 10 px turned by 45 degrees reaches about 7 px from its centre (5 times the root
    // of 2), hence the radius.
    drawnMarks.emplace_back(p, 7.0);
  }

  if (scene.placement) {
    const RealPoint on = view.ToPixel(scene.placement->onLine);
    const RealPoint off = view.ToPixel(scene.placement->offsetPoint);
    svg.Empty("path", {{"id", "offset-line"},
                       {"d", "M" + Num(on.x, 1) + " " + Num(on.y, 1) + "L" + Num(off.x, 1) + " " +
                                 Num(off.y, 1)},
                       {"stroke", "#000000"},
                       {"stroke-width", "1.5"},
                       {"stroke-dasharray", "4 3"}});
    dot("online-point", "online-point", on, 4.0, colour::kOnLine);
  }

  // Keeps the pixel of each candidate that has a position. Their labels can only be placed after
  // the result has been drawn and reserved, so they are written in a later loop.
  std::vector<std::pair<const CandidateMark*, RealPoint>> candidatePixels;
  if (!scene.candidates.empty()) {
    svg.Open("g", {{"id", "candidates"}});
    for (const CandidateMark& candidate : scene.candidates) {
      if (!candidate.at) continue;
      const RealPoint p = view.ToPixel(*candidate.at);
      candidatePixels.emplace_back(&candidate, p);
      svg.Open("g", {{"class", "candidate"}});
      dot("", "candidate-dot", p, 5.0, colour::kCandidate);
      svg.Close();
    }
    svg.Close();
  }

  if (scene.result) {
    const RealPoint p = view.ToPixel(*scene.result);
    drawing.resultPixel = p;
    dot("result-point", "result-point", p, 7.0, colour::kResult);
  }
  // Has to wait until the last mark is drawn and to come before the names: a name placed earlier
  // could not keep clear of a mark still to come. The extra pixel leaves a narrow gap.
  for (const auto& [at, r] : drawnMarks) placer.Reserve(at, r + 1.0);

  // The labels, with a halo, each where it covers no mark and no other
  // label: the matched street's name first, then the crossing's streets,
  // the candidates, the regions and the streets around.
  svg.Open("g", {{"id", "labels"},
                 {"font-family", "sans-serif"},
                 {"stroke", "#ffffff"},
                 {"stroke-width", "3"},
                 {"stroke-linejoin", "round"},
                 {"paint-order", "stroke"}});
  // Gathers possible places for the street's name, lets the placer choose one and writes the text
  // there. Returns false when nothing was written: no name, no usable anchor, an anchor outside
  // the frame or no room. With `always` it adds level places and asks PlaceAlways instead of
  // Place.
  auto lineLabel = [&](const StreetMark& street, const char* id, const char* cls, double size,
                       const char* fill, bool always) {
    if (street.name.empty()) return false;
    const Anchor anchor = LabelAnchor(view, street.parts);
    if (!anchor.valid || !InFrame(anchor.at, layout)) return false;
    // Above the line, below it, then beside it.
    const double offsets[] = {-6.0, 6.0 + size * 0.8, -6.0 - size, 12.0 + size * 1.5};
    // Both lists must grow together, because the placer answers with an index into boxes that is
    // then used for places.
    std::vector<PixelBox> boxes;
    std::vector<RealPoint> places;
    const double radians = anchor.angle * 3.14159265358979323846 / 180.0;
    // At the middle of the longest piece, then a quarter of it either way.
    for (double along : {0.0, -0.25, 0.25, -0.4, 0.4}) {
      // The offset is measured at right angles to the line, with y growing downwards. For a level
      // line, size 13 gives -6, 16.4, -19 and 31.5 px; on a piece 200 px long, along = 0.25 and
      // offset = -6 lead to 50 px right of the anchor and 6 px above it. Five positions with four
      // offsets make 20 places.
      for (double offset : offsets) {
        const RealPoint at{
            anchor.at.x + std::cos(radians) * along * anchor.length - std::sin(radians) * offset,
            anchor.at.y + std::sin(radians) * along * anchor.length + std::cos(radians) * offset};
        places.push_back(at);
        boxes.push_back(TextBox(street.name, size, at, 0, anchor.angle));
      }
    }
    // A name that must show and finds no room along its line stands level
    // beside the line's middle, a little further out each round.
    const std::size_t along = places.size();
    if (always) {
      // The text is centred on its place, so a sideways shift of half its width plus `out` leaves
      // `out` px between the anchor and the nearer end of the name. Three rounds of six shifts add
      // 18 places to the 20 along the line.
      const double half = TextBox(street.name, size, {0, 0}, 0).width / 2;
      for (double out : {14.0, 30.0, 50.0}) {
        for (const RealPoint shift :
             {RealPoint{half + out, 0}, RealPoint{-half - out, 0}, RealPoint{0, -out},
              RealPoint{0, out + size}, RealPoint{half + out, -out}, RealPoint{-half - out, out}}) {
          places.push_back({anchor.at.x + shift.x, anchor.at.y + shift.y});
          boxes.push_back(TextBox(street.name, size, places.back(), 0));
        }
      }
    }
    const int chosen = always ? placer.PlaceAlways(boxes) : placer.Place(boxes);
    if (chosen < 0) return false;
    const RealPoint at = places[static_cast<std::size_t>(chosen)];
    // Places numbered below `along` follow the street's direction; the ones added after them are
    // level, and so were their boxes, so the text must not be turned there.
    const double angle = static_cast<std::size_t>(chosen) < along ? anchor.angle : 0.0;
    svg.Text("text",
             {{"id", id},
              {"class", std::string("label ") + cls},
              {"data-box", BoxAttribute(boxes[static_cast<std::size_t>(chosen)])},
              {"x", Num(at.x, 1)},
              {"y", Num(at.y, 1)},
              {"font-size", Num(size)},
              {"fill", fill},
              {"text-anchor", "middle"},
              {"transform", "rotate(" + Num(angle, 1) + " " + Num(at.x, 1) + " " + Num(at.y, 1) + ")"}},
             street.name);
    return true;
  };
  // Names dealt with so far, so that the loop over the surrounding streets doesn't repeat them in
  // its smaller grey text. The matched, crossing and asked names go in whether or not their label
  // was written.
  std::set<std::string> named;
  if (scene.matched) {
    lineLabel(scene.matched->street, "matched-name", "matched-name", 13, colour::kMatched, true);
    named.insert(scene.matched->street.name);
  }
  for (size_t i = 0; i < scene.crossingStreets.size(); ++i) {
    lineLabel(scene.crossingStreets[i], i == 0 ? "first-street-name" : "second-street-name",
              "crossing-street-name", 12, i == 0 ? colour::kMatched : colour::kSecondStreet, true);
    named.insert(scene.crossingStreets[i].name);
  }
  // One name is enough for the whole street, so only its first segment carries it.
  if (!scene.askedStreet.empty()) {
    lineLabel(scene.askedStreet.front().street, "asked-street-name", "asked-street-name", 12,
              colour::kMatched, true);
    named.insert(scene.askedStreet.front().street.name);
  }
  for (const auto& [candidate, p] : candidatePixels) {
    const std::string text = CandidateLabel(*candidate);
    const RealPoint places[] = {{p.x + 9, p.y - 6},  {p.x + 9, p.y + 14}, {p.x - 9, p.y - 6},
                                {p.x - 9, p.y + 14}, {p.x, p.y - 12},     {p.x, p.y + 20},
                                {p.x + 9, p.y - 20}, {p.x - 9, p.y + 28}};
    // Runs in step with the places above: -1 starts the text at the point, 1 ends it there, 0
    // centres it. Place 2, 9 px left of the dot, has anchor 1, so its text runs away from the dot
    // instead of across it.
    const int anchors[] = {-1, -1, 1, 1, 0, 0, -1, 1};
    std::vector<PixelBox> boxes;
    for (size_t k = 0; k < 8; ++k) boxes.push_back(TextBox(text, 11, places[k], anchors[k]));
    const int chosen = placer.Place(boxes);
    // Without room the label is dropped; the dot has been drawn already and remains.
    if (chosen < 0) continue;
    const size_t k = static_cast<size_t>(chosen);
    svg.Text("text",
             {{"class", std::string("label candidate-label ") +
                            (candidate->closeMatch ? "street-candidate" : "region-candidate")},
              {"data-box", BoxAttribute(boxes[k])},
              {"x", Num(places[k].x, 1)},
              {"y", Num(places[k].y, 1)},
              {"font-size", "11"},
              {"fill", "#7f3f00"},
              {"text-anchor", anchors[k] < 0   ? "start"
                              : anchors[k] > 0 ? "end"
                                               : "middle"}},
             text);
  }
  for (size_t i = 0; i < shownRegions.size(); ++i) {
    if (regionLabels[i].x < 0.0) continue;
    const RealPoint at = regionLabels[i];
    const std::string& name = shownRegions[i]->name;
    std::vector<PixelBox> boxes;
    std::vector<RealPoint> places;
    // Around its label point, further out each round (far out only where
    // it still lies inside the region).
    for (double out : {0.0, 18.0, 36.0, 70.0, 110.0}) {
      // Sideways steps are twice as long as those up and down, because a name is usually wider
      // than it is high. At out = 18 the places lie 18 px above and below and 36 px left and
      // right.
      for (const RealPoint shift :
           {RealPoint{0, -out}, RealPoint{0, out}, RealPoint{-2 * out, 0}, RealPoint{2 * out, 0}}) {
        const RealPoint place{at.x + shift.x, at.y + shift.y};
        // The rounds at 18 and 36 px may leave the region a little; those at 70 and 110 px are
        // kept only where the place is still inside it, or the name would seem to belong to a
        // neighbour.
        if (out > 36 && !InsideRings(shownRegions[i]->rings, view.ToReal(place))) continue;
        places.push_back(place);
        boxes.push_back(TextBox(name, 13, place, 0));
        // With out = 0 the four shifts are the same point, so one is enough.
        if (out == 0) break;
      }
    }
    const int chosen = placer.Place(boxes);
    if (chosen < 0) continue;
    const size_t k = static_cast<size_t>(chosen);
    svg.Text("text",
             {{"class", "label region-name"},
              {"data-box", BoxAttribute(boxes[k])},
              {"x", Num(places[k].x, 1)},
              {"y", Num(places[k].y, 1)},
              {"font-size", "13"},
              {"fill", colour::kRegion},
              {"text-anchor", "middle"},
              {"font-style", "italic"}},
             name);
  }
  // Streets around come last and take only the room that is left.
  for (const StreetMark& street : scene.streets) {
    if (street.name.empty() || named.count(street.name)) continue;
    const Anchor anchor = LabelAnchor(view, street.parts);
    // Only where the name fits along its piece: a wide view stays legible.
    if (!anchor.valid || anchor.length < 5.5 * static_cast<double>(street.name.size())) continue;
    // The length test above asks for 5.5 px per byte of the name, so 12 plain letters need a piece
    // of 66 px. A name is noted only once it has been written, which gives a later street of the
    // same name another chance.
    if (lineLabel(street, "", "street-name", 10, "#555555", false)) named.insert(street.name);
  }
  svg.Close();  // labels
  svg.Close();  // map

  // From here on the drawing is outside the clipped map group, and the label group's halo no
  // longer applies; that is why the attribution sets its own stroke and paint order.
  DrawScaleBar(svg, view, layout);
  if (!scene.attribution.empty()) {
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
  svg.Empty("rect", {{"width", Num(layout.mapWidth)},
                     {"height", Num(layout.mapHeight)},
                     {"fill", "none"},
                     {"stroke", "#444444"}});
  // The legend's height depends on the scene, so it is drawn first and its lower end, plus a gap
  // of 20 px, tells the close-up where to begin.
  const double legendBottom = DrawLegend(svg, scene, layout);
  DrawDetail(svg, scene, layout, legendBottom + 20.0);
  drawing.svg = svg.Finish();
  return drawing;
}

}  // namespace mapview
