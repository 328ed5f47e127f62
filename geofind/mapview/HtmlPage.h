// A self-contained web page: the drawing inline, the panel of texts beside
// it, its style inline; nothing is fetched from anywhere.
#pragma once

#include <string>

#include "geofind/mapview/MapScene.h"
#include "geofind/mapview/SvgMap.h"

namespace mapview {

// The page of one find. `drawing` is DrawScene(scene).
std::string FindPage(const MapScene& scene, const SvgDrawing& drawing);

// The page frame around `body` (already escaped markup), titled `title`.
std::string PageFrame(const std::string& title, const std::string& body);

}  // namespace mapview
