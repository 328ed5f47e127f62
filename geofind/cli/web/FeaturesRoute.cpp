// /features: the table's own streets, regions and places within a view, for
// the page's map (see ViewGeometry.h).
#include "geofind/cli/web/Routes.h"
#include "geofind/cli/web/ViewGeometry.h"

namespace geofind::web {

namespace {

// The most shapes one answer holds: a county's streets seen whole would
// otherwise make an answer of tens of megabytes.
constexpr std::size_t kMaxShapes = 20000;

}  // namespace

void HandleFeatures(const RouteContext& context, const Request& request, Response& response) {
  const ViewQuery query = ParseViewQuery(request.query);
  const double lat = (query.box.ymin + query.box.ymax) / 2;
  const double tolerance = 0.5 * PixelSize(context.shapes.geographic(), query.zoom, lat);
  ViewAnswer answer = ShapesInView(context.shapes.shapes(), query.box, tolerance, kMaxShapes);
  answer.collection["crs"] = context.shapes.geographic() ? "lonlat" : "table";
  SetJson(response, answer.collection, "application/geo+json");
}

}  // namespace geofind::web
