// /search, /autocomplete and /map: one find each, on a borrowed Locator.
#include <algorithm>
#include <cstdio>

#include "geofind/mapview/SceneBuilder.h"
#include "geofind/mapview/SvgMap.h"
#include "geofind/mapview/ViewTransform.h"
#include "geofind/cli/MapSupport.h"
#include "geofind/cli/web/HttpError.h"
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

// Collects `count` candidates for this request alone.
void CollectCandidates(LocatorPool::Lease& lease, int count) {
  geocoder::Settings settings;
  settings.collectCandidates = true;
  settings.candidateCount = count;
  lease.Apply(settings);
}

// A boundary or a focus is in longitude and latitude, which a table
// without a coordinate system cannot place.
void CheckArea(const RouteContext& context, const SearchQuery& query) {
  if (query.area.Any() && !context.origin.table().crs.HasCrs()) {
    throw HttpError(kBadRequest,
                    "the table has no coordinate system, so a focus point or a boundary in "
                    "longitude and latitude cannot be placed on it");
  }
}

void Answer(const RouteContext& context, const Request& request, Response& response,
            SearchPurpose purpose) {
  const SearchQuery query = ParseSearchQuery(request.query, context.config.maxLimit);
  CheckArea(context, query);
  LocatorPool::Lease lease = context.Finder();
  // More candidates than features when some may be dropped: the result's
  // own row, names given once, those outside the boundary, or the nearer
  // ones to the focus that come later in the list.
  int count = query.size + 1;
  if (purpose == SearchPurpose::kAutocomplete) count = 4 * query.size + 1;
  if (query.area.Any()) count = context.config.maxLimit;
  CollectCandidates(lease, std::min(count, context.config.maxLimit + 1));
  const geocoder::FindResult result = RunFind(*lease, query);
  std::string body;
  body.reserve(4096);
  // A request changes no setting but the candidates': the pool's settings
  // tell the numbering.
  WriteSearchCollection(body, *lease, context.pool.settings().numberAfterName, query, result,
                        purpose);
  response.SetContent(std::move(body), "application/geo+json");
}

}  // namespace

void HandleSearch(const RouteContext& context, const Request& request, Response& response) {
  Answer(context, request, response, SearchPurpose::kSearch);
}

void HandleAutocomplete(const RouteContext& context, const Request& request, Response& response) {
  Answer(context, request, response, SearchPurpose::kAutocomplete);
}

void HandleMap(const RouteContext& context, const Request& request, Response& response) {
  const QueryParams params(request.query, {"text", "q", "region", "size", "limit"});
  SearchQuery query;
  query.text = params.RequiredText({"text", "q"});
  query.region = params.Text({"region"});
  const int size = params.Integer({"size", "limit"}, 1, context.config.maxLimit, kDefaultSize);
  LocatorPool::Lease lease = context.Finder();
  CollectCandidates(lease, size);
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
  // drawing fits it, for a client to tell where a click landed.
  const mapview::RealBox visible =
      mapview::ViewTransform(scene.crs, scene.window, layout.mapWidth, layout.mapHeight).Visible();
  char view[256];
  std::snprintf(view, sizeof view, "%.17g %.17g %.17g %.17g %.17g %.17g", layout.mapWidth,
                layout.mapHeight, visible.xmin, visible.ymin, visible.xmax, visible.ymax);
  response.SetHeader("X-Map-View", view);
  response.SetContent(drawing.svg, "image/svg+xml; charset=utf-8");
}

}  // namespace geofind::web
