/*
 * Sorts batch results into outcomes and renders them as one HTML page, an SVG map beside a panel
 * of tables. Add classes and counts a row and keeps what the page will need of it: a mark for a
 * usable point, and the reason for the first rows not found. Page changes nothing in the object;
 * it fits a window around the marks, draws streets, dots, scale bar and north arrow through one
 * ViewTransform, then writes the panel from the counts. The numeric value of an Outcome is its
 * index in the counts and also its place in the drawing order.
 */
#include "geofind/mapview/BatchMap.h"

#include <cmath>

#include "find/FindObject.h"
#include "geofind/mapview/HtmlPage.h"
#include "geofind/mapview/ScaleBar.h"
#include "geofind/mapview/SvgWriter.h"
#include "geofind/mapview/ViewTransform.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace mapview {

namespace {

// The viewBox has the same size as the drawing, so results of ToPixel are written as SVG
// coordinates without further scaling.
constexpr double kWidth = 1000.0;
constexpr double kHeight = 760.0;
// Street vertices drawn at most under the points; a larger table would make
// the page heavy and slow for little to see at this scale.
constexpr size_t kMaxBackgroundVertices = 600000;
// Points with a tooltip (line, text, code, reason) at most: each costs a
// hundred bytes or more, the rest are drawn as bare dots.
constexpr size_t kMaxTooltips = 20000;
// Rows not found listed by the panel with their reasons.
constexpr size_t kMaxMissedListed = 50;

// Appends "M x y" / "L x y" with coordinates rounded to half pixels,
// skipping vertices that fall on the one before.
class PathBuilder {
 public:
  // Forced, because a path has to begin with M: a first vertex at 0,0 would otherwise equal the
  // initial lastX_ and lastY_ and be dropped.
  void MoveTo(RealPoint p) { Add('M', p, true); }
  void LineTo(RealPoint p) { Add('L', p, false); }
  std::string& data() { return d_; }

 private:
  void Add(char command, RealPoint p, bool force) {
    // Doubling before rounding gives half-pixel steps: 12.3 becomes 25 and is written as 12.5, and
    // a following 12.4 also becomes 25 and is skipped if y agrees. The comparison is with the last
    // vertex written, so many tiny steps still add up to a new one.
    const long x = std::lround(p.x * 2), y = std::lround(p.y * 2);
    if (!force && x == lastX_ && y == lastY_) return;
    lastX_ = x, lastY_ = y;
    d_ += command;
    d_ += Num(x / 2.0, 1);
    d_ += ' ';
    d_ += Num(y / 2.0, 1);
  }
  std::string d_;
  long lastX_ = 0, lastY_ = 0;
};

}  // namespace

// The order of the tests is the order of precedence, since the first match returns. An ambiguous
// region on a closely matched name is therefore ambiguous, not a close match.
Outcome ClassifyOutcome(const BatchRow& row, bool addressColumns) {
  if (!row.found) return Outcome::kNotFound;
  const int location = row.locationResult;
  // A parity miss counts as a fallback only with address columns; without them the row goes on to
  // the region and name tests. The other three location results are fallbacks either way.
  if ((location == eLocationParityMiss && addressColumns) || location == eLocationNearestInRange ||
      location == eLocationNearestOutOfRange || location == eLocationNoNumber) {
    return Outcome::kFallback;
  }
  if (row.regionResult == eRegionAmbiguous) return Outcome::kAmbiguousTaken;
  if (row.regionResult == eRegionOneOutside || row.regionResult == eRegionOneNoText) {
    return Outcome::kOutsideRegion;
  }
  if (row.nameResult == eNameBestMatch) return Outcome::kCloseMatch;
  if (row.nameResult == eNameNormalized) return Outcome::kNormalised;
  return Outcome::kExact;
}

// Page puts these names into the summary table without XmlEscape, so they must hold no markup
// characters.
const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kExact:
      return "exact";
    case Outcome::kNormalised:
      return "normalised";
    case Outcome::kCloseMatch:
      return "close match";
    case Outcome::kOutsideRegion:
      return "outside the region";
    case Outcome::kAmbiguousTaken:
      return "ambiguous but taken";
    case Outcome::kFallback:
      return "fallback";
    case Outcome::kNotFound:
      return "not found";
  }
  // Reached only by a value outside the enum. With no default in the switch, a compiler that
  // checks enum switches can point at an enumerator left out; kOutcomeCount has to be raised by
  // hand as well.
  return "";
}

const char* OutcomeColour(Outcome outcome) {
  switch (outcome) {
    case Outcome::kExact:
      return "#1a9641";
    case Outcome::kNormalised:
      return "#66bd63";
    case Outcome::kCloseMatch:
      return "#984ea3";
    case Outcome::kOutsideRegion:
      return "#a6611a";
    case Outcome::kAmbiguousTaken:
      return "#fdae61";
    case Outcome::kFallback:
      return "#2b83ba";
    case Outcome::kNotFound:
      return "#d7191c";
  }
  return "#000000";
}

const char* OutcomeMeaning(Outcome outcome) {
  switch (outcome) {
    case Outcome::kExact:
      return "the name as typed, the number on a side that holds it";
    case Outcome::kNormalised:
      return "found after the abbreviation dictionary rewrote the name";
    case Outcome::kCloseMatch:
      return "the name is not in the table; the closest one (score 85 or more) was taken";
    case Outcome::kOutsideRegion:
      return "no candidate lay in the named region; the only one was taken";
    case Outcome::kAmbiguousTaken:
      return "another candidate lay in the named region too; the first was taken";
    case Outcome::kFallback:
      return "no side holds the number with its parity: placed on a near segment, not at the "
             "address";
    case Outcome::kNotFound:
      return "nothing was taken; no point";
  }
  return "";
}

void BatchMap::Add(const BatchRow& row) {
  const Outcome outcome = ClassifyOutcome(row, addressColumns_);
  ++rows_;
  ++counts_[static_cast<size_t>(outcome)];
  // Only the list stops at the limit, the count goes on; Page compares the two to tell whether the
  // list was cut.
  if (outcome == Outcome::kNotFound && missed_.size() < kMaxMissedListed) {
    missed_.push_back({row.line, row.text, row.reason});
  }
  // A row without a point, or with a NaN or infinite coordinate, leaves no mark but has been
  // counted above, so there can be fewer marks than rows.
  if (row.point && std::isfinite(row.point->x) && std::isfinite(row.point->y)) {
    std::string tip;
    // An empty tip is what tells Page to draw a bare dot. A tip built here is never empty, as it
    // starts with the line number.
    if (marks_.size() < kMaxTooltips) {
      tip = "line " + std::to_string(row.line) + ": " + row.text + "\ncode " +
            std::to_string(row.code) + " (" + OutcomeName(outcome) + "): " + row.reason;
      if (!row.precision.empty()) tip += "\nprecision: " + row.precision;
    }
    marks_.push_back({row.point->x, row.point->y, outcome, std::move(tip)});
  }
}

std::string BatchMap::Page(const std::string& title) const {
  RealBox window;
  for (const Mark& mark : marks_) window.Add(RealPoint{mark.x, mark.y});
  CoordConverter* converter = nullptr;
  // Without a converter the table's points cannot be brought into real coordinates, so `table`
  // stays null and the page shows the marks without streets.
  if (background_ && background_->table != nullptr &&
      !background_->table->GetCoordConverter(&converter)) {
    converter = nullptr;
  }
  MemTable* table = converter != nullptr ? background_->table : nullptr;
  size_t vertices = 0;
  if (table != nullptr) {
    // Counted before anything is drawn, because the total decides whether the streets are drawn at
    // all.
    for (uint32_t row = 0; row < table->RowCount(); ++row) {
      if (const VnGeometry* geometry = table->GetGeometry(row, 0)) {
        for (const VertexList& section : geometry->sections()) vertices += section.size();
      }
    }
    if (window.IsEmpty()) {
      // No point to show: the whole network.
      for (uint32_t row = 0; row < table->RowCount(); ++row) {
        const VnGeometry* geometry = table->GetGeometry(row, 0);
        if (geometry == nullptr || geometry->GetType() == eObjNone) continue;
        const LRECT b = geometry->GetBounds();
        DPOINT corners[2];
        const LPOINT points[2] = {{b.xmin, b.ymin}, {b.xmax, b.ymax}};
        converter->TableToReal(points, corners, 2);
        window.Add(RealPoint{corners[0].x, corners[0].y});
        window.Add(RealPoint{corners[1].x, corners[1].y});
      }
    }
  }
  // A margin, so that points on the edge are drawn whole.
  if (!window.IsEmpty()) {
    // Three percent on each side: a window 2000 wide gets 60 left and right. Both margins are
    // worked out before the window grows, and the lower bound keeps them above zero when the marks
    // share one x or y, as a single point does.
    const double mx = std::max(window.Width() * 0.03, 1e-9),
                 my = std::max(window.Height() * 0.03, 1e-9);
    window.Add(RealPoint{window.xmin - mx, window.ymin - my});
    window.Add(RealPoint{window.xmax + mx, window.ymax + my});
  }
  const ViewTransform view(crs_, window, kWidth, kHeight);

  SvgWriter svg;
  svg.Open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                   {"width", Num(kWidth)},
                   {"height", Num(kHeight)},
                   {"viewBox", "0 0 " + Num(kWidth) + " " + Num(kHeight)}});
  svg.Empty("rect", {{"width", Num(kWidth)},
                     {"height", Num(kHeight)},
                     {"fill", "#fbfaf5"},
                     {"stroke", "#444444"}});
  // The limit itself is still drawn: 600000 vertices give streets, 600001 give the note at the
  // foot of the panel instead.
  const bool drawStreets = table != nullptr && vertices <= kMaxBackgroundVertices;
  if (drawStreets) {
    // The whole network goes into one path element; the MoveTo at the start of each section keeps
    // neighbouring sections from being joined.
    PathBuilder streets;
    for (uint32_t row = 0; row < table->RowCount(); ++row) {
      const VnGeometry* geometry = table->GetGeometry(row, 0);
      if (geometry == nullptr ||
          (geometry->GetType() != eObjLine && geometry->GetType() != eObjPolyline))
        continue;
      for (const VertexList& section : geometry->sections()) {
        for (size_t i = 0; i < section.size(); ++i) {
          DPOINT real{0, 0};
          converter->TableToReal(&section[i], &real, 1);
          const RealPoint p = view.ToPixel({real.x, real.y});
          if (i == 0)
            streets.MoveTo(p);
          else
            streets.LineTo(p);
        }
      }
    }
    svg.Empty("path", {{"id", "streets"},
                       {"d", streets.data()},
                       {"fill", "none"},
                       {"stroke", "#b8b8b8"},
                       {"stroke-width", "0.8"}});
  }
  // Per outcome: a group of dots that carry their tooltip, then one path of
  // bare dots (zero-length pieces with round caps) for the rest, so that
  // the page stays small over any number of rows.
  for (size_t k = 0; k < kOutcomeCount; ++k) {
    // SVG paints later elements over earlier ones, so where dots overlap, fallbacks cover exact
    // hits.
    const Outcome outcome = static_cast<Outcome>(k);
    if (counts_[k] == 0) continue;
    std::string bare;
    bool opened = false;
    for (const Mark& mark : marks_) {
      if (mark.outcome != outcome) continue;
      const RealPoint p = view.ToPixel({mark.x, mark.y});
      // The round cap turns the zero-length piece into a dot as wide as the stroke: 5 with a
      // tooltip, 4 without.
      const std::string d = "M" + Num(p.x, 1) + " " + Num(p.y, 1) + "h0";
      if (mark.tip.empty()) {
        bare += d;
        continue;
      }
      // The group is opened at the first mark with a tip, so an outcome with bare dots alone
      // leaves no empty group; `opened` also tells whether a Close is due.
      if (!opened) {
        svg.Open("g", {{"class", "points"},
                       {"id", std::string("points-") + std::to_string(k)},
                       {"data-outcome", OutcomeName(outcome)},
                       {"fill", "none"},
                       {"stroke", OutcomeColour(outcome)},
                       {"stroke-width", "5"},
                       {"stroke-linecap", "round"}});
        opened = true;
      }
      svg.Open("path", {{"class", "point"}, {"d", d}});
      // Browsers show a title child as the tooltip of its parent, which is why this path is opened
      // and closed rather than written with Empty.
      svg.Text("title", {}, mark.tip);
      svg.Close();
    }
    if (opened) svg.Close();
    if (!bare.empty()) {
      svg.Empty("path", {{"class", "points-bare"},
                         {"data-outcome", OutcomeName(outcome)},
                         {"d", bare},
                         {"fill", "none"},
                         {"stroke", OutcomeColour(outcome)},
                         {"stroke-width", "4"},
                         {"stroke-linecap", "round"}});
    }
  }
  // Scale bar and north arrow.
  const ScaleBarLength length = RoundScaleLength(kWidth * 0.25 / view.PixelsPerMetre());
  // The length asked for is a quarter of the width, 250 pixels: at half a pixel per metre that is
  // 500 metres. The metres that come back are turned into pixels again, so that the bar agrees
  // with its label.
  const double pixels = length.metres * view.PixelsPerMetre();
  svg.Open("g", {{"id", "scale-bar"}, {"font-family", "sans-serif"}, {"font-size", "11"}});
  // Down from 738 to 742, across, and up again: the two short strokes are the end ticks.
  svg.Empty("path", {{"d", "M16 " + Num(kHeight - 22) + "V" + Num(kHeight - 18) + "H" +
                               Num(16 + pixels, 1) + "V" + Num(kHeight - 22)},
                     {"fill", "none"},
                     {"stroke", "#000000"},
                     {"stroke-width", "2"}});
  svg.Text("text",
           {{"x", Num(16 + pixels / 2, 1)}, {"y", Num(kHeight - 26)}, {"text-anchor", "middle"}},
           length.label);
  svg.Close();
  svg.Open("g", {{"id", "north-arrow"}, {"font-family", "sans-serif"}});
  // Drawn pointing straight up whatever the view, so it holds only while the view keeps north at
  // the top.
  svg.Empty("path", {{"d", "M" + Num(kWidth - 30) + " 26l9 30l-9 -8l-9 8z"}, {"fill", "#000000"}});
  svg.Text("text",
           {{"x", Num(kWidth - 30)},
            {"y", "24"},
            {"text-anchor", "middle"},
            {"font-size", "13"},
            {"font-weight", "bold"}},
           "N");
  svg.Close();
  const std::string drawing = svg.Finish();

  std::string body = "<div class=\"page\">\n<div class=\"drawing\">\n" + drawing +
                     "</div>\n<div class=\"panel\">\n";
  body += "<h1>" + XmlEscape(title) +
          "</h1>\n<table "
          "id=\"summary\">\n<tr><th></th><th>outcome</th><th>rows</th><th>share</th></tr>\n";
  for (size_t k = 0; k < kOutcomeCount; ++k) {
    const Outcome outcome = static_cast<Outcome>(k);
    // Share of all rows, those not found included: 3 of 8 give 37.5. With no rows it is 0 instead
    // of a division by zero.
    const double share =
        rows_ > 0 ? 100.0 * static_cast<double>(counts_[k]) / static_cast<double>(rows_) : 0.0;
    body +=
        std::string(
            "<tr><td><svg width=\"12\" height=\"12\"><circle cx=\"6\" cy=\"6\" r=\"5\" fill=\"") +
        OutcomeColour(outcome) + "\"/></svg></td><td>" + OutcomeName(outcome) + "</td><td>" +
        std::to_string(counts_[k]) + "</td><td>" + Num(share, 1) + " %</td></tr>\n";
  }
  body += "<tr><th></th><th>all rows</th><th>" + std::to_string(rows_) +
          "</th><th></th></tr>\n</table>\n<table id=\"outcome-meaning\" class=\"small\">\n";
  for (size_t k = 0; k < kOutcomeCount; ++k) {
    const Outcome outcome = static_cast<Outcome>(k);
    body += std::string("<tr><th>") + OutcomeName(outcome) + "</th><td>" +
            XmlEscape(OutcomeMeaning(outcome)) + "</td></tr>\n";
  }
  body +=
      "</table>\n<p class=\"small\">Every point tells its line, text, code, reason and precision "
      "when the pointer rests on it";
  // Same limit as in Add, so the note appears exactly when some marks have no tip.
  if (marks_.size() > kMaxTooltips) {
    body += " (the first " + std::to_string(kMaxTooltips) + " points; the rest are bare dots)";
  }
  body += ". Rows not found have no point.</p>\n";
  if (!missed_.empty()) {
    body += "<h2>Not found" +
            std::string(counts_[static_cast<size_t>(Outcome::kNotFound)] > missed_.size()
                            ? " (the first " + std::to_string(missed_.size()) + ")"
                            : "") +
            "</h2>\n<table id=\"not-found\">\n<tr><th>line</th><th>text</th><th>reason</th></tr>\n";
    // Text and reason come from the rows, so they are escaped before they join the markup.
    for (const Missed& missed : missed_) {
      body += "<tr><td>" + std::to_string(missed.line) + "</td><td>" + XmlEscape(missed.text) +
              "</td><td>" + XmlEscape(missed.reason) + "</td></tr>\n";
    }
    body += "</table>\n";
  }
  if (table != nullptr && !drawStreets) {
    body += "<p class=\"small\">The street network is too large to draw under the points.</p>\n";
  }
  body += "</div>\n</div>\n";
  return PageFrame("geofind batch map: " + title, body);
}

}  // namespace mapview
