/*
 * Maps real coordinates to pixels and back, with one scale in pixels per metre for both axes. The
 * constructor fixes centre and scales; the other methods only read them.
 */
#include "geofind/mapview/ViewTransform.h"

#include <algorithm>
#include <cmath>

namespace mapview {

ViewTransform::ViewTransform(const MapCrs& crs, const RealBox& window, double width, double height)
    : width_(std::max(width, 1.0)), height_(std::max(height, 1.0)) {
  RealBox box = window;
  if (box.IsEmpty()) box.Add(RealPoint{0.0, 0.0});
  centre_ = box.Centre();
  const GroundScale scale = GroundScaleAt(crs, centre_);
  double groundWidth = box.Width() * scale.metresPerX;
  double groundHeight = box.Height() * scale.metresPerY;
  // A single point has no extent, so it is shown as one metre square.
  if (!(groundWidth > 0.0) && !(groundHeight > 0.0)) groundWidth = groundHeight = 1.0;
  // The smaller scale fits the whole window: 1800 by 640 metres in 900 by 640 pixels gives
  // min(0.5, 1.0) = 0.5. An axis without extent gives INFINITY and leaves the choice to the other.
  pixelsPerMetre_ = std::min(groundWidth > 0.0 ? width_ / groundWidth : INFINITY,
                             groundHeight > 0.0 ? height_ / groundHeight : INFINITY);
  pixelsPerX_ = pixelsPerMetre_ * scale.metresPerX;
  pixelsPerY_ = pixelsPerMetre_ * scale.metresPerY;
}

RealPoint ViewTransform::ToPixel(RealPoint real) const {
  // Real y grows upwards and pixel y downwards, hence the minus.
  return {width_ / 2 + (real.x - centre_.x) * pixelsPerX_,
          height_ / 2 - (real.y - centre_.y) * pixelsPerY_};
}

RealPoint ViewTransform::ToReal(RealPoint pixel) const {
  return {centre_.x + (pixel.x - width_ / 2) / pixelsPerX_,
          centre_.y - (pixel.y - height_ / 2) / pixelsPerY_};
}

RealBox ViewTransform::Visible() const {
  RealBox box;
  box.Add(ToReal({0.0, 0.0}));
  box.Add(ToReal({width_, height_}));
  return box;
}

}  // namespace mapview
