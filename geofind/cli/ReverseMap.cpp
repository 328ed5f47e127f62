/*
 * Draws a reverse lookup with the scene builder made for searches. The result is dressed up as a
 * search that landed on the point, turned into an outcome and built into a scene. The point asked
 * for is then added, and, when a street was matched, the mark that ties it to its segment.
 */
#include "geofind/cli/ReverseMap.h"

#include "geofind/mapview/AddressPlacement.h"
#include "geofind/mapview/SceneBuilder.h"
#include "geofind/mapview/TableGeometry.h"
#include "memhost/MemTable.h"
#include "geofind/cli/MapSupport.h"

namespace geofind {

mapview::MapScene ReverseScene(geocoder::Locator& locator, const geocoder::ReverseResult& result,
                               uint32_t nameColumn, uint32_t regionColumn) {
  const mapview::TableView streets = TableViewOf(locator.table(), nameColumn);
  std::optional<mapview::TableView> regions;
  if (const gis::LoadedLayer* layer = locator.regions()) regions = TableViewOf(*layer, regionColumn);
  const bool onStreet = result.found && !result.best.row.fields.empty();

  // The outcome of a find that landed on the point.
  geocoder::FindResult found;
  found.found = result.found;
  // OutcomeOf gets to see a failed search as such; the code is set back to 0 before the scene is
  // built.
  found.code = result.found ? 0 : -1;
  found.point = result.point;
  if (onStreet) found.row = result.best.row;
  mapview::FindOutcome outcome =
      OutcomeOf(locator, found, result.found ? result.best.address : "", "");
  outcome.code = 0;
  mapview::MapScene scene =
      mapview::BuildScene(streets, regions ? &*regions : nullptr, outcome);
  scene.result = mapview::RealPoint{result.point.x, result.point.y};
  // Widens the view so that the point is inside it even when nothing was found near it.
  scene.window.Add(*scene.result);
  if (!onStreet) return scene;

  // From here on a street row is known. The mark is complete without the inset zones, which are
  // added only when everything they need is there.
  mapview::PlacementMark mark;
  mark.houseNumber = static_cast<int>(result.best.houseNumber.value_or(0));
  mark.side = result.best.side == "R" ? 1 : result.best.side == "L" ? 2 : 0;
  // The position is a fraction of the segment: 0.25 becomes 25 percent.
  mark.percent = result.best.position * 100.0;
  mark.onLine = mapview::RealPoint{result.best.onStreet.x, result.best.onStreet.y};
  mark.offsetPoint = *scene.result;
  // The inset zones as the placement of that number draws them.
  MemTable& table = *locator.table().table;
  const uint32_t row = result.best.row.rowIndex;
  const VnGeometry* geometry = table.GetGeometry(row, mapview::kGeometryColumn);
  CoordConverter* converter = mapview::ConverterOf(table);
  // Any of these may be absent, for instance when the place has no house number; the mark then
  // goes into the scene without zones.
  if (geometry != nullptr && converter != nullptr && result.best.houseNumber &&
      locator.hasAddressColumns()) {
    if (const std::optional<mapview::SideNumbers> numbers = mapview::NumbersOf(table, row)) {
      const std::optional<mapview::TablePlacement> placed =
          mapview::PlaceNumber(*geometry, *converter, mark.houseNumber, *numbers,
                               outcome.settings);
      // Placing the number can fail too, and the zones are again left out.
      if (placed) {
        mark.insetPercent = placed->insetPercent;
        for (const VertexList& zone : placed->insetZones) {
          mark.insetZones.push_back(mapview::ToRealPath(*converter, zone));
        }
      }
    }
  }
  scene.placement = std::move(mark);
  return scene;
}

}  // namespace geofind
