// The legend: one entry for each kind of mark the scene holds.
#include <algorithm>
#include <string>
#include <vector>

#include "geofind/mapview/SvgPieces.h"

namespace mapview {

namespace {

// The swatch is written with Raw, so it must be well-formed markup by itself. The label is a bare
// pointer and is given string literals, which outlive the entry.
struct LegendEntry {
  const char* label;
  std::string swatch;  // markup centred at (0, 0)
};

}  // namespace

// Collects the entries first and writes them afterwards, so the order of the push_back calls is
// the order of the rows. Returns the y at which a further row would stand; DrawScene puts the
// close-up below it. The swatches take their colours from the same constants as the drawing, so a
// changed constant changes both.
double DrawLegend(SvgWriter& svg, const MapScene& scene, const SvgLayout& layout) {
  std::vector<LegendEntry> entries;
  // A sample 24 px long. Without a dash pattern the attribute is left out and the line is solid.
  auto line = [](const char* stroke, double width, const char* dash = nullptr) {
    std::string s = "<path d=\"M-12 0H12\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" +
                    Num(width) + "\" fill=\"none\"";
    if (dash) s += std::string(" stroke-dasharray=\"") + dash + "\"";
    return s + "/>";
  };
  auto dot = [](const char* fill, double r) {
    return "<circle r=\"" + Num(r) + "\" fill=\"" + std::string(fill) +
           "\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>";
  };
  if (!scene.streets.empty()) entries.push_back({"street", line(colour::kStreet, 2)});
  if (scene.matched) {
    entries.push_back({"matched segment", line(colour::kMatched, 5)});
    // A matched segment can come without range numbers; the entry then has nothing to explain.
    if (scene.matched->numbers) {
      entries.push_back({"range numbers (from, to)",
                         "<text y=\"4\" text-anchor=\"middle\" font-size=\"11\" fill=\"" +
                             std::string(colour::kMatched) + "\">1..99</text>"});
    }
  }
  // The first street has the matched colour because DrawScene paints index 0 of crossingStreets
  // with it and the later ones with the second colour. Both places must change together.
  if (!scene.crossingStreets.empty())
    entries.push_back({"first street", line(colour::kMatched, 4)});
  if (scene.crossingStreets.size() > 1)
    entries.push_back({"second street", line(colour::kSecondStreet, 4)});
  if (!scene.crossings.empty()) {
    entries.push_back({"crossing point",
                       "<rect x=\"-5\" y=\"-5\" width=\"10\" height=\"10\" "
                       "transform=\"rotate(45)\" fill=\"" +
                           std::string(colour::kCrossing) + "\"/>"});
  }
  // A placement brings these three marks together. The sample of the inset zone is 9 px wide, a
  // little narrower than the zone on the map, to suit the row.
  if (scene.placement) {
    entries.push_back({"inset zone", line(colour::kInset, 9)});
    entries.push_back({"position on the segment", dot(colour::kOnLine, 4)});
    entries.push_back({"offset line", line("#000000", 1.5, "4 3")});
  }
  if (!scene.candidates.empty())
    entries.push_back({"candidate (street: score; else its region)", dot(colour::kCandidate, 5)});
  if (!scene.candidateStreets.empty())
    entries.push_back({"candidate street", line(colour::kCandidate, 3)});
  // Chosen and unchosen regions share the dashed outline, so one entry explains it; the fill gets
  // its own entry only when some region is chosen.
  if (!scene.regions.empty()) {
    entries.push_back({"region", line(colour::kRegion, 1.5, "6 3")});
    if (std::any_of(scene.regions.begin(), scene.regions.end(),
                    [](const RegionMark& r) { return r.chosen; })) {
      entries.push_back({"chosen region",
                         "<rect x=\"-12\" y=\"-6\" width=\"24\" height=\"12\" "
                         "fill=\"" +
                             std::string(colour::kRegionChosen) + "\"/>"});
    }
  }
  if (!scene.askedRegion.empty()) {
    entries.push_back({"asked region (no candidate there)",
                       "<rect x=\"-12\" y=\"-6\" width=\"24\" height=\"12\" fill=\"" +
                           std::string(colour::kRegionAsked) + "\"/>"});
  }
  if (!scene.askedStreet.empty()) {
    entries.push_back({"the street there, with its ranges", line(colour::kMatched, 3, "8 3")});
  }
  if (scene.result) entries.push_back({"result point", dot(colour::kResult, 7)});

  const double x = layout.mapWidth + 12.0;
  svg.Open("g", {{"id", "legend"}, {"font-family", "sans-serif"}, {"font-size", "12"}});
  svg.Text("text", {{"x", Num(x)}, {"y", "22"}, {"font-weight", "bold"}}, "Legend");
  // Rows are 22 px apart from here on: five entries make the function return 46 + 5 * 22 = 156,
  // and the close-up then starts at 176.
  double y = 46.0;
  for (const LegendEntry& entry : entries) {
    // The origin of the row is the centre of its swatch. A swatch from -12 to 12 thus spans x + 2
    // to x + 26, and the label, 24 px from the origin, begins at x + 38.
    svg.Open("g", {{"class", "legend-entry"},
                   {"transform", "translate(" + Num(x + 14) + " " + Num(y) + ")"}});
    svg.Raw(entry.swatch);
    svg.Raw("\n");
    svg.Text("text", {{"x", "24"}, {"y", "4"}}, entry.label);
    svg.Close();
    y += 22.0;
  }
  svg.Close();
  return y;
}

// The matched segment close up, below the legend: at the map's scale the

}  // namespace mapview
