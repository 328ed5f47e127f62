// Pieces shared by the drawings: paths, labels along lines, range numbers,
// scale bar, north arrow, legend and the close-up of the matched segment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geofind/mapview/LabelPlacer.h"
#include "geofind/mapview/MapScene.h"
#include "geofind/mapview/MapTypes.h"
#include "geofind/mapview/Rings.h"
#include "geofind/mapview/SvgMap.h"
#include "geofind/mapview/SvgWriter.h"
#include "geofind/mapview/ViewTransform.h"

namespace mapview {

// SVG path data of `parts` in pixels ("M x y L x y ..."), each part closed
// when `closed`.
std::string PathData(const ViewTransform& view, const std::vector<Path>& parts, bool closed);

// The midpoint of the longest piece of `parts`, in pixels, and the
// direction there.
struct Anchor {
  RealPoint at;
  double angle = 0.0;   // degrees, kept readable (between -90 and 90)
  double length = 0.0;  // pixels of the piece
  bool valid = false;
};
Anchor LabelAnchor(const ViewTransform& view, const std::vector<Path>& parts);

bool InFrame(RealPoint p, const SvgLayout& layout);

// The four range numbers beside the ends of the matched segment, on their
// sides, and an arrow for the way it is drawn. `prefix` keeps the ids of
// the close-up apart from the map's.
// With a placer, each number takes the first free place along its side
// (stepping in from the end) and is left out when it finds none.
void DrawNumbers(SvgWriter& svg, const ViewTransform& view, const MatchedMark& matched,
                 const std::string& prefix, LabelPlacer* placer = nullptr);

void DrawScaleBar(SvgWriter& svg, const ViewTransform& view, const SvgLayout& layout);
void DrawNorthArrow(SvgWriter& svg, const SvgLayout& layout);

// The legend in the strip right of the map, naming the marks the scene
// has; returns the y below its last entry.
double DrawLegend(SvgWriter& svg, const MapScene& scene, const SvgLayout& layout);

// The matched segment close up, below the legend from `top` on.
void DrawDetail(SvgWriter& svg, const MapScene& scene, const SvgLayout& layout, double top);

}  // namespace mapview
