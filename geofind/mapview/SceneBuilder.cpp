/*
 * Assembles the scene of a find from its outcome, the street table and, when given, a region
 * table. BuildScene copies the texts and codes first, so the panel is filled even when no table or
 * converter is at hand, and then runs the steps of SceneAssembly, which share the scene and one
 * window. Their order matters: crossings are needed to place candidates, regions to name where
 * candidates lie and to frame the asked one, and the final window to collect the streets around.
 * Marks are stored in real coordinates, while placements are worked out and compared in table
 * units.
 */
#include "geofind/mapview/SceneBuilder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

#include "host/ColumnInfo.h"
#include "geofind/mapview/Crossings.h"
#include "geofind/mapview/GroundScale.h"
#include "geofind/mapview/MapWindow.h"
#include "geofind/mapview/RegionMarks.h"
#include "geofind/mapview/Rings.h"
#include "geofind/mapview/TableGeometry.h"
#include "find/FindObject.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace mapview {

namespace {

double DistanceToSegment(RealPoint p, RealPoint a, RealPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = dx * dx + dy * dy;
  // `length` is the squared length, which makes t a fraction of the segment. For a segment from
  // (0, 0) to (10, 0) and the point (13, 4), t is 1.3, cut to 1, and the distance is 5. A segment
  // of no length is measured from its start.
  double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// Gives infinity when the lines hold no vertex, which CandidatePoint relies on to tell that a row
// has no line to compare. A path of one vertex has no segment and is measured as a point.
double DistanceToLines(const std::vector<Path>& lines, RealPoint p) {
  double best = INFINITY;
  for (const Path& line : lines) {
    for (size_t i = 1; i < line.size(); ++i) best = std::min(best, DistanceToSegment(p, line[i - 1], line[i]));
    if (line.size() == 1) best = std::min(best, std::hypot(line[0].x - p.x, line[0].y - p.y));
  }
  return best;
}

// Rows drawn around a find at most; a window over a huge table shows the
// first ones found in row order.
constexpr size_t kMaxContextStreets = 20000;

}  // namespace

// Gives each number once, in the order of first appearance, which is the order Placement and
// CandidatePoint try them in. "12-14 Main" gives 12 and 14, since that minus follows a digit,
// while "12 -14 Main" gives 12 and -14.
std::vector<int> NumbersInText(const std::string& text) {
  std::vector<int> numbers;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
    // Only the first digit of a run starts a number; otherwise 125 would also give 25 and 5.
    if (i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]))) continue;
    // A minus right before the digits, not joined to a word, is a sign.
    size_t start = i;
    if (i > 0 && text[i - 1] == '-' &&
        (i == 1 || std::isspace(static_cast<unsigned char>(text[i - 2]))))
      start = i - 1;
    // strtol sets errno on overflow but does not clear it on success, so an old value would drop a
    // good number. The limits are tested as well because long can be wider than 32 bits; a number
    // outside them is skipped, not cut.
    errno = 0;
    const long value = std::strtol(text.c_str() + start, nullptr, 10);
    if (errno == ERANGE || value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min())
      continue;
    if (std::find(numbers.begin(), numbers.end(), static_cast<int>(value)) == numbers.end()) {
      numbers.push_back(static_cast<int>(value));
    }
  }
  return numbers;
}

std::vector<std::pair<std::string, std::string>> RowFields(MemTable& table, uint32_t row) {
  std::vector<std::pair<std::string, std::string>> fields;
  const uint32_t columns = table.GetColumnCount();
  for (uint32_t column = 0; column < columns; ++column) {
    ColumnInfo info;
    std::memset(&info, 0, sizeof info);
    if (!table.GetColumnInfo(column, &info)) continue;
    const bool geometry = info.type == 13;
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read correctly.
    std::string name(info.name, strnlen(info.name, sizeof info.name));
    // Name and type are taken out before the release, and the release comes before the geometry
    // column is skipped, so each column that was read is also released.
    ReleaseColumnInfo(&info);
    if (geometry) continue;
    fields.emplace_back(std::move(name), CellText(table, row, column));
  }
  return fields;
}

namespace {

// Builds one scene step by step; the window grows with what it must show.
class SceneAssembly {
 public:
  SceneAssembly(const TableView& streets, const FindOutcome& outcome, CoordConverter& converter,
                MapScene* scene)
      : streets_(streets),
        table_(*streets.table),
        outcome_(outcome),
        converter_(converter),
        crs_(streets.crs),
        scene_(*scene),
        numbers_(NumbersInText(outcome.searchText)) {}

  void AddIntersection(std::optional<uint32_t> matchedRow);
  void AddMatched(uint32_t row);
  void AddCandidates();
  // Around the result; the whole table when nothing else gave a window.
  void FinishWindow();
  void AddStreetsAround();
  // An address not found in the asked region: the region framed, the
  // street's segments there with their ranges.
  void FrameAskedRegion();
  void MarkCandidateRegions();

 private:
  std::optional<PlacementMark> Placement(const VnGeometry& geometry,
                                         const SideNumbers& numbers) const;
  LPOINT CandidatePoint(const VnGeometry& geometry, const FindOutcome::Candidate& candidate) const;

  // The view, the outcome, the converter and the scene are held by reference and must outlive the
  // assembly; `crs_` refers into the view.
  const TableView& streets_;
  MemTable& table_;
  const FindOutcome& outcome_;
  CoordConverter& converter_;
  const MapCrs& crs_;
  MapScene& scene_;
  // Parsed once, since the placement and each candidate go through the same numbers.
  const std::vector<int> numbers_;
  // Empty until a step fills it. AddIntersection, AddMatched and FrameAskedRegion replace it,
  // AddCandidates widens it, and FinishWindow adds the result's surroundings before it goes to the
  // scene.
  RealBox window_;
};

void SceneAssembly::AddIntersection(std::optional<uint32_t> matchedRow) {
  // Both streets, by the names written either side of "&&" (the first
  // one's also by the result row, whose name the find matched).
  const std::string& text = outcome_.searchText;
  // Needs a text that holds "&&", which BuildScene checks before the call. "Main && Oak" gives
  // Main and Oak; with a second "&&" the part between the two is left out, as the first name ends
  // at the first one and the second begins after the last.
  const std::string first = Trim(text.substr(0, text.find("&&")));
  const std::string second = Trim(text.substr(text.rfind("&&") + 2));
  std::string firstName = first;
  if (matchedRow) {
    if (const char* name = table_.GetText(*matchedRow, streets_.nameColumn)) firstName = name;
  }
  StreetMark a{firstName, {}}, b{second, {}};
  for (uint32_t row = 0; row < table_.RowCount(); ++row) {
    const char* name = table_.GetText(row, streets_.nameColumn);
    const VnGeometry* geometry = table_.GetGeometry(row, kGeometryColumn);
    if (geometry == nullptr) continue;
    // The first street is tested first, so a row whose name fits both goes to it alone.
    StreetMark* target = SameName(name, firstName) || SameName(name, first) ? &a
                         : SameName(name, second)                           ? &b
                                                                            : nullptr;
    if (target == nullptr) continue;
    for (Path& part : LinesOf(converter_, *geometry)) target->parts.push_back(std::move(part));
  }
  AddCrossings(a.parts, b.parts, &scene_.crossings);
  if (!scene_.crossings.empty()) {
    RealBox around;
    for (RealPoint p : scene_.crossings) around.Add(p);
    // A single crossing makes a box of no size, so there the minimum of 400 m sets the window.
    window_ = Grow(crs_, around, 0.2, 400.0);
  } else {
    RealBox both = BoxOf(a.parts);
    both.Add(BoxOf(b.parts));
    // Without a crossing the window takes in both streets, so that the reader sees how they miss
    // each other. An empty box passes through Grow unchanged and leaves the window to the later
    // steps.
    window_ = Grow(crs_, both, 0.05, 100.0);
  }
  if (!a.parts.empty()) scene_.crossingStreets.push_back(std::move(a));
  if (!b.parts.empty()) scene_.crossingStreets.push_back(std::move(b));
}

// The placement steps, from the number in the text that puts the result
// point where the find put it (within the rounding of table units).
std::optional<PlacementMark> SceneAssembly::Placement(const VnGeometry& geometry,
                                                      const SideNumbers& numbers) const {
  if (!scene_.result) return std::nullopt;
  const DPOINT real{scene_.result->x, scene_.result->y};
  LPOINT result{0, 0};
  // Compared in table units, where PlaceNumber gives its points.
  converter_.RealToTable(&real, &result, 1);
  // The text can hold numbers that are not the house number. In "5th Ave 12" the 5 is tried first
  // and dropped unless it also lands on the result, then 12 is tried.
  for (int n : numbers_) {
    const std::optional<TablePlacement> placed =
        PlaceNumber(geometry, converter_, n, numbers, outcome_.settings);
    // Two units of slack on each axis: a result at x 1000 accepts a placed x from 998 to 1002. The
    // difference is taken in 64 bits so that far apart coordinates cannot overflow it.
    if (!placed || std::llabs(int64_t{placed->placed.x} - result.x) > 2 ||
        std::llabs(int64_t{placed->placed.y} - result.y) > 2) {
      continue;
    }
    PlacementMark mark;
    mark.houseNumber = n;
    mark.side = placed->side;
    mark.percent = placed->percent;
    mark.insetPercent = placed->insetPercent;
    mark.onLine = ToReal(converter_, placed->onLine);
    mark.offsetPoint = ToReal(converter_, placed->placed);
    for (const VertexList& zone : placed->insetZones)
      mark.insetZones.push_back(ToRealPath(converter_, zone));
    return mark;
  }
  return std::nullopt;
}

void SceneAssembly::AddMatched(uint32_t row) {
  const VnGeometry* geometry = table_.GetGeometry(row, kGeometryColumn);
  if (geometry == nullptr) return;
  MatchedMark matched;
  if (const char* name = table_.GetText(row, streets_.nameColumn)) matched.street.name = name;
  matched.street.parts = LinesOf(converter_, *geometry);
  // Returns before `matched` is handed to the scene, so a place only sets the window and gets no
  // matched mark.
  if (matched.street.parts.empty()) {
    // A place: the frame around its object.
    if (geometry->GetType() != eObjNone) {
      window_ = SquareAround(crs_, ToReal(converter_, geometry->GetRepresentativePoint()), 400.0);
    }
    return;
  }
  if (outcome_.addressColumns) {
    // The ranges have to be read first, because Placement tries the numbers against them.
    matched.numbers = NumbersOf(table_, row);
    scene_.placement = Placement(*geometry, *matched.numbers);
  }
  // Sized to the segment: about ten times its length around it.
  double length = 0.0;
  for (const Path& part : matched.street.parts) length += GroundLength(crs_, part);
  const RealBox box = BoxOf(matched.street.parts);
  // A segment of 100 m gets a window of 1000 m, and one of 5 m the minimum of 60 m. The box's own
  // size decides when short parts lie far apart: two of 10 m with 500 m between them would get
  // only 200 m from their length.
  window_ = SquareAround(crs_, box.Centre(),
                         std::max({10.0 * length, GroundSize(crs_, box) * 1.2, 60.0}));
  scene_.matched = std::move(matched);
}

// Placed like the find places an address where the text holds a number the
// row's ranges take, else at the row's representative point.
LPOINT SceneAssembly::CandidatePoint(const VnGeometry& geometry,
                                     const FindOutcome::Candidate& candidate) const {
  // A crossing's candidate stands at the crossing on its row's line.
  if (scene_.context.intersection && !scene_.crossings.empty()) {
    // The row's lines are compared with each crossing and the nearest one wins, the earlier on a
    // tie. If the row has no lines, `best` stays null and the steps below decide.
    const std::vector<Path> lines = LinesOf(converter_, geometry);
    const RealPoint* best = nullptr;
    double bestDistance = INFINITY;
    for (const RealPoint& crossing : scene_.crossings) {
      const double distance = DistanceToLines(lines, crossing);
      if (distance < bestDistance) bestDistance = distance, best = &crossing;
    }
    if (best != nullptr) {
      const DPOINT real{best->x, best->y};
      LPOINT point{0, 0};
      converter_.RealToTable(&real, &point, 1);
      return point;
    }
  }
  if (outcome_.addressColumns && !scene_.context.intersection && candidate.row) {
    const std::optional<SideNumbers> sides = NumbersOf(table_, *candidate.row);
    // The first number the ranges take is used. Unlike in Placement, there is no result point to
    // check it against.
    for (int n : numbers_) {
      if (std::optional<TablePlacement> placed =
              PlaceNumber(geometry, converter_, n, *sides, outcome_.settings)) {
        return placed->placed;
      }
    }
  }
  return geometry.GetRepresentativePoint();
}

void SceneAssembly::AddCandidates() {
  // A close match of an address table names a street, not a row: its rows,
  // found in one pass over the table for all such candidates.
  std::map<std::string, std::vector<uint32_t>> rowsByName;
  for (const FindOutcome::Candidate& candidate : outcome_.candidates) {
    // The lookup itself creates an empty entry, so the map holds just the names wanted, and
    // candidates of the same name share one. Upper case on both sides makes the match ignore case.
    if (!candidate.row && !candidate.name.empty()) rowsByName[UpperCase(candidate.name)];
  }
  if (!rowsByName.empty()) {
    for (uint32_t row = 0; row < table_.RowCount(); ++row) {
      const VnGeometry* g = table_.GetGeometry(row, kGeometryColumn);
      const char* name = table_.GetText(row, streets_.nameColumn);
      if (g == nullptr || g->GetType() == eObjNone || name == nullptr) continue;
      // Looked up with find, because the index operator would add an entry for every street of the
      // table.
      const auto found = rowsByName.find(UpperCase(name));
      if (found != rowsByName.end()) found->second.push_back(row);
    }
  }
  // Collects the points and the offered streets of all candidates and joins the window once, after
  // the loop. The minimum of 400 m applies only if no earlier step gave a window, so that
  // candidates do not widen one needlessly.
  RealBox candidateBox;
  for (const FindOutcome::Candidate& candidate : outcome_.candidates) {
    CandidateMark mark;
    mark.name = candidate.name;
    mark.score = candidate.score;
    // A candidate without a row, or any of a name not found, is a name
    // offered in the place of the one searched.
    mark.closeMatch = !candidate.row || outcome_.nameResult == eNameNotFound;
    // A row number past the table's end leaves the geometry null; the candidate is then still
    // listed, without a point.
    const VnGeometry* geometry = candidate.row && *candidate.row < table_.RowCount()
                                     ? table_.GetGeometry(*candidate.row, kGeometryColumn)
                                     : nullptr;
    if (geometry == nullptr && !candidate.row && !candidate.name.empty()) {
      // Draw the street and mark its middle segment.
      StreetMark street{candidate.name, {}};
      const std::vector<uint32_t>& rows = rowsByName[UpperCase(candidate.name)];
      for (uint32_t row : rows) {
        for (Path& part : LinesOf(converter_, *table_.GetGeometry(row, kGeometryColumn))) {
          street.parts.push_back(std::move(part));
        }
      }
      if (!rows.empty()) {
        // The middle is by row order, not by position along the street: of 5 rows the third is
        // taken, and of 4 rows the third too.
        geometry = table_.GetGeometry(rows[rows.size() / 2], kGeometryColumn);
        candidateBox.Add(BoxOf(street.parts));
        if (!street.parts.empty()) scene_.candidateStreets.push_back(std::move(street));
      }
    }
    if (geometry != nullptr && geometry->GetType() != eObjNone) {
      // CandidatePoint answers in table units. A street offered by name carries no row, so outside
      // an intersection its mark stands at the representative point of the middle row.
      mark.at = ToReal(converter_, CandidatePoint(*geometry, candidate));
      candidateBox.Add(*mark.at);
    }
    scene_.candidates.push_back(std::move(mark));
  }
  // Every candidate in view.
  if (!candidateBox.IsEmpty())
    window_.Add(Grow(crs_, candidateBox, 0.15, window_.IsEmpty() ? 400.0 : 0.0));
}

void SceneAssembly::FrameAskedRegion() {
  // Only for an address that was not found, asked in a region that exists.
  const std::string region = Trim(outcome_.regionText);
  if (outcome_.found || region.empty() || outcome_.street.empty() || !outcome_.addressColumns ||
      scene_.context.intersection) {
    return;
  }
  // Points into the scene's regions, which must not grow while it is in use. If several regions
  // bear the name, the last one is taken.
  const RegionMark* asked = nullptr;
  for (const RegionMark& mark : scene_.regions) {
    if (SameName(mark.name.c_str(), region)) asked = &mark;
  }
  if (asked == nullptr) return;
  RealBox box;
  for (const Path& ring : asked->rings) box.Add(ring);
  if (box.IsEmpty()) return;
  // Set before the rows are searched, so the scene names the region even when the street has no
  // segment in it.
  scene_.askedRegion = asked->name;
  for (uint32_t row = 0; row < table_.RowCount(); ++row) {
    const char* name = table_.GetText(row, streets_.nameColumn);
    const VnGeometry* geometry = table_.GetGeometry(row, kGeometryColumn);
    if (geometry == nullptr || !SameName(name, outcome_.street)) continue;
    MatchedMark segment;
    segment.street.name = name;
    segment.street.parts = LinesOf(converter_, *geometry);
    if (segment.street.parts.empty()) continue;
    const RealPoint middle = ToReal(converter_, geometry->GetRepresentativePoint());
    // One point decides for the whole segment, so a segment that crosses the border belongs to the
    // side its representative point lies on.
    if (!InsideRings(asked->rings, middle)) continue;
    segment.numbers = NumbersOf(table_, row);
    scene_.askedStreet.push_back(std::move(segment));
  }
  // The street's segments there, where the gap shows; the region whole
  // when the street has none in it. Candidates elsewhere are in the panel.
  RealBox segments;
  for (const MatchedMark& segment : scene_.askedStreet) segments.Add(BoxOf(segment.street.parts));
  // Assigned and not added: this replaces the window that AddCandidates made, so the call has to
  // come after it.
  window_ = segments.IsEmpty() ? Grow(crs_, box, 0.05, 100.0) : Grow(crs_, segments, 0.15, 200.0);
}

void SceneAssembly::MarkCandidateRegions() {
  for (CandidateMark& candidate : scene_.candidates) {
    // A close match is a name offered for another one, so no region is given for it.
    if (!candidate.at || candidate.closeMatch) continue;
    for (const RegionMark& region : scene_.regions) {
      if (InsideRings(region.rings, *candidate.at)) {
        candidate.region = region.name;
        // Where regions overlap, the first in the scene's order gives its name.
        break;
      }
    }
  }
}

void SceneAssembly::FinishWindow() {
  // Adds at least 60 m around the result, so a find with a point does not fall through to the
  // whole table below.
  if (scene_.result) window_.Add(SquareAround(crs_, *scene_.result, 60.0));
  if (window_.IsEmpty()) {
    for (uint32_t row = 0; row < table_.RowCount(); ++row) {
      const VnGeometry* geometry = table_.GetGeometry(row, kGeometryColumn);
      if (geometry == nullptr || geometry->GetType() == eObjNone) continue;
      // Two opposite corners are enough: Add keeps the smaller and larger value of each axis,
      // whichever way the table's y runs.
      const LRECT b = geometry->GetBounds();
      window_.Add(ToReal(converter_, {b.xmin, b.ymin}));
      window_.Add(ToReal(converter_, {b.xmax, b.ymax}));
    }
    window_ = Grow(crs_, window_, 0.05, 100.0);
  }
  scene_.window = window_;
}

void SceneAssembly::AddStreetsAround() {
  // Within what the frame will show (its shape may widen the window, so
  // take a margin).
  const LRECT around = TableBox(converter_, Grow(crs_, window_, 1.0, 0.0));
  for (uint32_t row = 0; row < table_.RowCount() && scene_.streets.size() < kMaxContextStreets;
       ++row) {
    const VnGeometry* geometry = table_.GetGeometry(row, kGeometryColumn);
    if (geometry == nullptr ||
        (geometry->GetType() != eObjLine && geometry->GetType() != eObjPolyline))
      continue;
    // A test of bounds only, so a street can be taken whose line passes outside the box; its parts
    // are then kept whole.
    if (!Overlap(geometry->GetBounds(), around)) continue;
    StreetMark street;
    if (const char* name = table_.GetText(row, streets_.nameColumn)) street.name = name;
    street.parts = LinesOf(converter_, *geometry);
    scene_.streets.push_back(std::move(street));
  }
}

}  // namespace

MapScene BuildScene(const TableView& streets, const TableView* regions,
                    const FindOutcome& outcome) {
  MapScene scene;
  scene.crs = streets.crs;
  scene.searchText = outcome.searchText;
  scene.regionText = outcome.regionText;
  scene.reason = outcome.reason;
  scene.precision = outcome.precision;
  scene.code = outcome.code;
  // The last value is the failed flag, hence the negation.
  scene.parts = {outcome.nameResult, outcome.locationResult, outcome.regionResult, !outcome.found};
  scene.tableName = streets.name;
  const bool intersection = outcome.searchText.find("&&") != std::string::npos;
  scene.context = {intersection, outcome.addressColumns,
                   regions != nullptr && regions->table != nullptr,
                   static_cast<int>(outcome.candidates.size())};
  // A point that comes with a failed find is not passed on as the result, so FinishWindow and
  // Placement do not use it.
  scene.result = outcome.found ? outcome.point : std::nullopt;
  if (streets.table == nullptr) return scene;
  MemTable& table = *streets.table;
  CoordConverter* converter = ConverterOf(table);
  if (converter == nullptr) return scene;

  std::optional<uint32_t> matchedRow;
  // A row number outside the table counts as no row, which keeps the later reads within range.
  if (outcome.row && *outcome.row < table.RowCount()) matchedRow = outcome.row;
  // Fields the outcome brings along win over reading the row again.
  scene.fields = !outcome.fields.empty() ? outcome.fields
                 : matchedRow            ? RowFields(table, *matchedRow)
                                         : std::vector<std::pair<std::string, std::string>>{};

  SceneAssembly assembly(streets, outcome, *converter, &scene);
  // For an intersection the matched row only lends the first street its name; it is not drawn as a
  // matched segment.
  if (intersection) {
    assembly.AddIntersection(matchedRow);
  } else if (matchedRow) {
    assembly.AddMatched(*matchedRow);
  }
  assembly.AddCandidates();
  if (regions != nullptr && regions->table != nullptr) {
    // Fills the scene's regions, which the two calls after it search; without a region table all
    // three are left out.
    AddRegions(*regions, *converter, outcome, &scene);
    assembly.MarkCandidateRegions();
    assembly.FrameAskedRegion();
  }
  assembly.FinishWindow();
  assembly.AddStreetsAround();
  return scene;
}

}  // namespace mapview
