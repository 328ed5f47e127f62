/*
 * Adds the regions of a second table to the scene and marks those that hold the result. A ring
 * goes from region table units to an output location, then to street table units, then to real
 * coordinates. The result point takes the opposite way, so containment is tested on the stored
 * geometry in its own units. The choice comes last, once all the regions holding the point are
 * known.
 */
#include "geofind/mapview/RegionMarks.h"

#include <cstring>
#include <optional>
#include <vector>

#include "geofind/mapview/TableGeometry.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace mapview {

namespace {

// coordinate system is drawn where it lies.
class RegionFrame {
 public:
  RegionFrame(CoordConverter& region, CoordConverter& street) : region_(region), street_(street) {}
  bool Convert(const VertexList& vertices, Path* path) {
    // An empty ring counts as converted and leaves its path empty, so it does not cost the region
    // its place in the drawing.
    if (vertices.empty()) return true;
    std::vector<DPOINT> locations(vertices.size());
    std::vector<COORDBLOCK> info(vertices.size());
    std::vector<LPOINT> table(vertices.size());
    const int count = static_cast<int>(vertices.size());
    // The blocks filled here go into the second conversion, one per vertex, so the two calls must
    // keep this order and the same count.
    if (!region_.ToOutputPoint(vertices.data(), locations.data(), count, info.data())) return false;
    if (!street_.FromOutputPoint(locations.data(), table.data(), count, info.data())) return false;
    *path = ToRealPath(street_, table);
    return true;
  }
  // The region table point of a street table point; false when the
  // converters cannot relate the two.
  bool ToRegion(LPOINT streetPoint, LPOINT* regionPoint) {
    DPOINT location{0, 0};
    COORDBLOCK info;
    // The vector in Convert clears its blocks by itself; a single local one has to be cleared by
    // hand.
    std::memset(&info, 0, sizeof info);
    return street_.ToOutputPoint(&streetPoint, &location, 1, &info) &&
           region_.FromOutputPoint(&location, regionPoint, 1, &info);
  }

 private:
  CoordConverter& region_;
  CoordConverter& street_;
};

}  // namespace

void AddRegions(const TableView& regions, CoordConverter& street, const FindOutcome& outcome,
                MapScene* scene) {
  CoordConverter* regionConverter = ConverterOf(*regions.table);
  if (regionConverter == nullptr) return;
  RegionFrame frame(*regionConverter, street);
  std::optional<LPOINT> result;
  if (outcome.point) {
    const DPOINT real{outcome.point->x, outcome.point->y};
    LPOINT streetPoint{0, 0}, regionPoint{0, 0};
    street.RealToTable(&real, &streetPoint, 1);
    // When the point cannot be related, the regions are still added but none is chosen.
    if (frame.ToRegion(streetPoint, &regionPoint)) result = regionPoint;
  }
  std::vector<size_t> containing;
  for (uint32_t row = 0; row < regions.table->RowCount(); ++row) {
    const VnGeometry* geometry = regions.table->GetGeometry(row, kGeometryColumn);
    if (geometry == nullptr || geometry->GetType() != eObjRegion) continue;
    RegionMark mark;
    if (const char* name = regions.table->GetText(row, regions.nameColumn)) mark.name = name;
    bool ok = true;
    for (const VertexList& ring : geometry->sections()) {
      Path path;
      // After one ring fails the rest are not converted and the whole row is skipped below, so a
      // region is not drawn with a hole missing.
      ok = ok && frame.Convert(ring, &path);
      mark.rings.push_back(std::move(path));
    }
    Path label;
    ok = ok && frame.Convert({geometry->GetRepresentativePoint()}, &label);
    if (!ok || label.empty()) continue;
    mark.labelAt = label.front();
    // The size before the push is the index this mark is about to get; an index stays valid when
    // the vector grows, a pointer would not.
    if (result && geometry->Contains(*result)) containing.push_back(scene->regions.size());
    scene->regions.push_back(std::move(mark));
  }
  // The chosen region: the one holding the result and named like the region
  // text, or any holding it when none is named so.
  bool named = false;
  for (size_t index : containing) {
    if (SameName(scene->regions[index].name.c_str(), Trim(outcome.regionText))) {
      scene->regions[index].chosen = named = true;
    }
  }
  // If North and South both hold the point and the region text is South, only South is chosen; if
  // the text names neither, both are.
  if (!named) {
    for (size_t index : containing) scene->regions[index].chosen = true;
  }
}

}  // namespace mapview
