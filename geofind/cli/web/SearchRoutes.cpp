// /search and /map: one find each, on a borrowed Locator.
#include <cstdio>

#include "geofind/session/ResultJson.h"
#include "geofind/mapview/SceneBuilder.h"
#include "geofind/mapview/SvgMap.h"
#include "geofind/mapview/ViewTransform.h"
#include "geofind/cli/MapSupport.h"
#include "geofind/cli/web/QueryParams.h"
#include "geofind/cli/web/Routes.h"
#include "geofind/cli/web/SearchGeoJson.h"

namespace geofind::web {

namespace {

// The find of `query` on `locator`, starting afresh: a region text left
// from the Locator's last request must not carry over.
geocoder::FindResult RunFind(geocoder::Locator& locator, const SearchQuery& query) {
  geocoder::FindRequest request;
  request.text = query.text;
  request.region = query.region.value_or(std::string());
  request.restart = true;
  request.drainCandidates = true;
  return locator.Find(request);
}

// A `limit` of 0 or more gives this request its own candidate list:
// collected, at most `limit`; -1 keeps the session's settings.
void ApplyLimit(LocatorPool::Lease& lease, int limit) {
  if (limit < 0) return;
  geocoder::Settings settings;
  settings.collectCandidates = limit > 0;
  if (limit > 0) settings.candidateCount = limit;
  lease.Apply(settings);
}

}  // namespace

void HandleSearch(const RouteContext& context, const Request& request, Response& response) {
  const QueryParams params(request, {"text", "region", "limit"});
  const SearchQuery query{params.RequiredText("text"), params.Text("region")};
  const int limit = params.Integer("limit", 0, context.config.maxLimit, -1);
  LocatorPool::Lease lease = context.Finder();
  ApplyLimit(lease, limit);
  const geocoder::FindResult result = RunFind(*lease, query);
  const nlohmann::ordered_json body = SearchCollection(*lease, query, result);
  SetJson(response, body, "application/geo+json");
}

void HandleMap(const RouteContext& context, const Request& request, Response& response) {
  const QueryParams params(request, {"text", "region", "limit"});
  const SearchQuery query{params.RequiredText("text"), params.Text("region")};
  const int limit = params.Integer("limit", 0, context.config.maxLimit, -1);
  LocatorPool::Lease lease = context.Finder();
  ApplyLimit(lease, limit);
  geocoder::Locator& locator = *lease;
  const geocoder::FindResult result = RunFind(locator, query);
  const mapview::TableView streets = TableViewOf(locator.table(), locator.nameColumn());
  std::optional<mapview::TableView> regions;
  if (const gis::LoadedLayer* layer = locator.regions()) {
    regions = TableViewOf(*layer, context.config.regionColumn);
  }
  const mapview::FindOutcome outcome =
      OutcomeOf(locator, result, query.text, query.region.value_or(std::string()));
  const mapview::MapScene scene =
      mapview::BuildScene(streets, regions ? &*regions : nullptr, outcome);
  const mapview::SvgLayout layout;
  const mapview::SvgDrawing drawing = mapview::DrawScene(scene, layout);
  // The real box the map frame (the drawing's top left) shows, as the
  // drawing fits it, for the page to tell where a click landed.
  const mapview::RealBox visible =
      mapview::ViewTransform(scene.crs, scene.window, layout.mapWidth, layout.mapHeight).Visible();
  char view[256];
  std::snprintf(view, sizeof view, "%.17g %.17g %.17g %.17g %.17g %.17g", layout.mapWidth,
                layout.mapHeight, visible.xmin, visible.ymin, visible.xmax, visible.ymax);
  response.SetHeader("X-Map-View", view);
  response.SetContent(drawing.svg, "image/svg+xml; charset=utf-8");
}

}  // namespace geofind::web
