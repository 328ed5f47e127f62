// Places the map's labels so that none covers another or a mark: each
// label tries a few positions around its anchor and takes the first whose
// box is free; one that finds none is left out (a lesser label) or put at
// its first position (a label that must show). Boxes are pixel rectangles
// estimated from the font size and the number of characters.
#pragma once

#include <string>
#include <vector>

#include "geofind/mapview/MapTypes.h"

namespace mapview {

struct PixelBox {
  double x = 0, y = 0, width = 0, height = 0;
  bool Overlaps(const PixelBox& other) const;
};

// The box of `text` at font size `size` with its baseline's anchor at `at`
// (text-anchor start, middle or end as `anchor` -1, 0, 1), rotated by
// `degrees` about `at`: the rotated rectangle's bounding box.
PixelBox TextBox(const std::string& text, double size, RealPoint at, int anchor,
                 double degrees = 0.0);

class LabelPlacer {
 public:
  LabelPlacer(double width, double height) : width_(width), height_(height) {}

  // A mark's area that no label may cover (a dot of radius `radius`).
  void Reserve(RealPoint centre, double radius);
  void Reserve(const PixelBox& box) { taken_.push_back(box); }

  // The first of `tries` that is free and inside the frame; its box is
  // taken. -1 when none is (nothing taken).
  int Place(const std::vector<PixelBox>& tries);
  // As Place, but when none is free the first is taken all the same.
  int PlaceAlways(const std::vector<PixelBox>& tries);

  const std::vector<PixelBox>& labels() const { return labels_; }

 private:
  bool Free(const PixelBox& box) const;
  double width_, height_;
  std::vector<PixelBox> taken_;   // marks and labels
  std::vector<PixelBox> labels_;  // labels only
};

// "x y width height", for the data-box attribute the checks read.
std::string BoxAttribute(const PixelBox& box);

}  // namespace mapview
