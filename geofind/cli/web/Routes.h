// The endpoints of geofind web. Each reads its request, borrows a Locator
// from the pool when it searches, and fills the response; errors leave as
// HttpError, geocoder::Error or Overloaded, which RunRoute turns into a
// JSON error with its status. Nothing here knows the server that carries
// the requests.
#pragma once

#include <exception>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "geofind/session/Locator.h"
#include "geofind/cli/web/HttpMessage.h"
#include "geofind/cli/web/LocatorPool.h"
#include "geofind/cli/web/TableShapes.h"
#include "geofind/cli/web/WebServer.h"

namespace geofind::web {

class Metrics;

struct RouteContext {
  geocoder::Locator& origin;  // for what does not search: tables, settings
  LocatorPool& pool;
  const WebConfig& config;
  const TableShapes& shapes;  // for the page's map
  // A Locator the server took for this request before running it, so that
  // the route does not wait for one; Finder() hands it out.
  mutable std::optional<LocatorPool::Lease> prepared = std::nullopt;
  const Metrics* metrics = nullptr;  // what /metrics shows; null: nothing counted
  std::mutex* logMutex = nullptr;    // held while writing to config.accessLog

  // The Locator this request runs its finds on: the prepared one, else one
  // from the pool (waiting at most config.queueWait). Throws Overloaded.
  LocatorPool::Lease Finder() const;
};

// GET /search?text=...: a GeoJSON FeatureCollection of the answers (see
// GeocodeQuery.h for the parameters, SearchGeoJson.h for the answer).
void HandleSearch(const RouteContext& context, const Request& request, Response& response);
// GET /autocomplete?text=...: the same, each name once, for suggestions.
void HandleAutocomplete(const RouteContext& context, const Request& request, Response& response);
// GET /features?bbox=...&zoom=Z: the table's shapes in the view, for the
// page's map (ViewGeometry.h).
void HandleFeatures(const RouteContext& context, const Request& request, Response& response);
// GET /map?text=...[&region=...]: the map of that search as SVG.
void HandleMap(const RouteContext& context, const Request& request, Response& response);
// GET /reverse?point.lat=...&point.lon=...[&size=N][&distance=M], or x
// and y in the table's coordinates: the address at that point, a GeoJSON
// FeatureCollection (ReverseGeoJson.h).
void HandleReverse(const RouteContext& context, const Request& request, Response& response);
// POST /batch[?text-column=NAME][&region-text-column=NAME]: CSV in (any
// content type), the batch CSV out, streamed.
void HandleBatch(const RouteContext& context, const Request& request, Response& response);
// GET /info: tables, rows, coordinate systems, settings.
void HandleInfo(const RouteContext& context, const Request& request, Response& response);
// GET /health: that the server serves.
void HandleHealth(const RouteContext& context, const Request& request, Response& response);
// GET /metrics: the server's counters in the Prometheus text format.
void HandleMetrics(const RouteContext& context, const Request& request, Response& response);
// GET of any other path: the page's files.
void HandlePage(const RouteContext& context, const Request& request, Response& response);

using RouteHandler = void (*)(const RouteContext&, const Request&, Response&);

// The routes by name, for the access log and the metrics.
enum class RouteName {
  kSearch,
  kAutocomplete,
  kMap,
  kFeatures,
  kReverse,
  kBatch,
  kInfo,
  kHealth,
  kMetrics,
  kPage,
  kNone
};
inline constexpr std::size_t kRouteNameCount = 11;
const char* RouteNameText(RouteName name);

struct Route {
  const char* method;
  const char* path;  // null: any path (the page)
  RouteHandler handler;
  RouteName name;
  bool usesFinder;  // the server may take a Locator for it beforehand
};

// The route of a request; null when none takes its path. `*methodKnown`
// tells whether some route takes the path with another method.
const Route* FindRoute(std::string_view method, std::string_view path, bool* otherMethod);

// Runs `route` for the request; what it throws becomes a JSON error in
// `response`. A request of no route gets 404 or 405.
void RunRoute(const Route* route, bool otherMethod, const RouteContext& context,
              const Request& request, Response& response);

// The JSON error answer for what a route threw; returns its message.
std::string SetErrorOf(std::exception_ptr thrown, Response& response);

// The JSON error body of `status`.
void SetError(Response& response, int status, const std::string& message);
void SetJson(Response& response, const nlohmann::ordered_json& body,
             const char* type = "application/json");

}  // namespace geofind::web
