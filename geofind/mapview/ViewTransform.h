// Maps real coordinates onto the pixels of a drawing: the window is fitted
// into the frame with its ground shape kept (a geographic window is
// stretched along x by the ratio of the ground lengths of a degree at its
// centre), centred, north up, y growing downwards on screen.
#pragma once

#include "geofind/mapview/GroundScale.h"
#include "geofind/mapview/MapTypes.h"

namespace mapview {

class ViewTransform {
 public:
  // `width` x `height` pixels. An empty or degenerate window is widened to
  // one metre around its centre.
  ViewTransform(const MapCrs& crs, const RealBox& window, double width, double height);

  RealPoint ToPixel(RealPoint real) const;
  RealPoint ToReal(RealPoint pixel) const;
  // Pixels per ground metre (at the window's centre for a geographic CRS).
  double PixelsPerMetre() const { return pixelsPerMetre_; }
  // The real box the whole frame shows (at least the window asked for).
  RealBox Visible() const;
  double width() const { return width_; }
  double height() const { return height_; }

 private:
  double width_, height_;
  RealPoint centre_;
  double pixelsPerX_ = 1.0, pixelsPerY_ = 1.0;  // pixels per real unit
  double pixelsPerMetre_ = 1.0;
};

}  // namespace mapview
