// The endpoints of geofind web. Each reads its request, borrows a Locator
// from the pool when it searches, and fills the response; errors leave as
// HttpError, geocoder::Error or Overloaded, which the server turns into a
// JSON error with its status.
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "geofind/session/Locator.h"
#include "geofind/cli/web/LocatorPool.h"
#include "geofind/cli/web/WebServer.h"

namespace geofind::web {

struct RouteContext {
  geocoder::Locator& origin;  // for what does not search: tables, settings
  LocatorPool& pool;
  const WebConfig& config;
};

// GET /search?text=...[&region=...][&limit=N]: a GeoJSON FeatureCollection.
void HandleSearch(const RouteContext& context, const httplib::Request& request,
                  httplib::Response& response);
// GET /map?text=...[&region=...]: the map of that search as SVG.
void HandleMap(const RouteContext& context, const httplib::Request& request,
               httplib::Response& response);
// GET /reverse?lon=...&lat=...[&limit=N][&distance=M], or x and y in the
// table's coordinates: the address at that point, a GeoJSON
// FeatureCollection.
void HandleReverse(const RouteContext& context, const httplib::Request& request,
                   httplib::Response& response);
// POST /batch[?text-column=NAME][&region-text-column=NAME]: CSV in, the
// batch CSV out, streamed.
void HandleBatch(const RouteContext& context, const httplib::Request& request,
                 httplib::Response& response);
// GET /info: tables, rows, coordinate systems, settings.
void HandleInfo(const RouteContext& context, const httplib::Request& request,
                httplib::Response& response);

// The JSON error body of `status`.
void SetError(httplib::Response& response, int status, const std::string& message);
void SetJson(httplib::Response& response, const nlohmann::ordered_json& body,
             const char* type = "application/json");

}  // namespace geofind::web
