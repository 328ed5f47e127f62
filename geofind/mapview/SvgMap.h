// Draws a map scene as one SVG element: the map frame (streets, regions,
// the matched segment with its numbers, placement, candidates, result,
// scale bar and north arrow) and the legend strip to its right.
#pragma once

#include <optional>
#include <string>

#include "geofind/mapview/MapScene.h"
#include "geofind/mapview/MapTypes.h"

namespace mapview {

struct SvgLayout {
  double mapWidth = 900.0;
  double mapHeight = 640.0;
  double legendWidth = 300.0;
};

struct SvgDrawing {
  std::string svg;                       // a complete <svg> element
  std::optional<RealPoint> resultPixel;  // where the result point was drawn
  double width = 0.0, height = 0.0;
};

// Colours of the marks, shared by the drawing and its tests.
namespace colour {
constexpr const char* kResult = "#e31a1c";
constexpr const char* kStreet = "#a0a0a0";
constexpr const char* kMatched = "#1f78b4";
constexpr const char* kSecondStreet = "#e7298a";
constexpr const char* kInset = "#fdbf6f";
constexpr const char* kOnLine = "#6a3d9a";
constexpr const char* kCandidate = "#ff7f00";
constexpr const char* kCrossing = "#33a02c";
constexpr const char* kRegion = "#8c6bb1";
constexpr const char* kRegionChosen = "#cbc9e2";
constexpr const char* kRegionAsked = "#fde0c5";
}  // namespace colour

SvgDrawing DrawScene(const MapScene& scene, const SvgLayout& layout = SvgLayout());

}  // namespace mapview
