// The route table, the page and /health, and the turning of what a route
// throws into its JSON error.
#include <cstring>
#include <new>

#include "geofind/session/ResultJson.h"
#include "geofind/cli/web/HttpError.h"
#include "geofind/cli/web/Metrics.h"
#include "geofind/cli/web/PageAssets.h"
#include "geofind/cli/web/Routes.h"

namespace geofind::web {

namespace {

// What the page may load: its own scripts, styles and answers, nothing
// from anywhere else, and it may not be framed.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// FindRoute returns the first entry that fits, so the entry with the null path must stay last: it
// takes every path and would hide any GET route placed after it.
constexpr Route kRoutes[] = {
    {"GET", "/search", HandleSearch, RouteName::kSearch, true},
    {"GET", "/autocomplete", HandleAutocomplete, RouteName::kAutocomplete, true},
    {"GET", "/map", HandleMap, RouteName::kMap, true},
    {"GET", "/features", HandleFeatures, RouteName::kFeatures, false},
    {"GET", "/reverse", HandleReverse, RouteName::kReverse, true},
    {"POST", "/batch", HandleBatch, RouteName::kBatch, true},
    {"GET", "/info", HandleInfo, RouteName::kInfo, false},
    {"GET", "/health", HandleHealth, RouteName::kHealth, false},
    {"GET", "/metrics", HandleMetrics, RouteName::kMetrics, false},
    {"GET", nullptr, HandlePage, RouteName::kPage, false},
};

// Indexed by the RouteName value, so the order must match the enum, from kSearch at 0 to kNone at
// 10. A missing string would still compile and leave a null pointer at the end.
constexpr const char* kRouteNames[kRouteNameCount] = {
    "search", "autocomplete", "map",   "features", "reverse", "batch",
    "info",   "health",       "metrics", "page",   "none"};

}  // namespace

const char* RouteNameText(RouteName name) { return kRouteNames[static_cast<std::size_t>(name)]; }

LocatorPool::Lease RouteContext::Finder() const {
  if (prepared) {
    LocatorPool::Lease lease = std::move(*prepared);
    // A moved-from optional still holds a value, so without the reset a second call would hand out
    // the emptied lease instead of asking the pool.
    prepared.reset();
    return lease;
  }
  return pool.Acquire(config.queueWait);
}

const Route* FindRoute(std::string_view method, std::string_view path, bool* otherMethod) {
  // HEAD is GET without the body, which the server leaves out.
  if (method == "HEAD") method = "GET";
  *otherMethod = false;
  // GET /batch passes the POST entry and reaches the page entry, so a route is returned although
  // *otherMethod is true; the flag counts only beside a null return. A POST to an unknown path
  // also fits the last entry by its path, which makes the answer 405 and not 404.
  for (const Route& route : kRoutes) {
    if (route.path != nullptr && path != route.path) continue;
    if (method == route.method) return &route;
    *otherMethod = true;
  }
  return nullptr;
}

void SetJson(Response& response, const nlohmann::ordered_json& body, const char* type) {
  response.SetContent(geocoder::JsonLine(body), type);
}

void SetError(Response& response, int status, const std::string& message) {
  response.status = status;
  // Drops fields a handler set before it failed. This must come before Retry-After is set, or that
  // field would be lost too.
  response.headers.clear();
  SetJson(response, geocoder::ErrorJson(message));
  if (status == kServiceUnavailable) response.SetHeader("Retry-After", "1");
}

void RunRoute(const Route* route, bool otherMethod, const RouteContext& context,
              const Request& request, Response& response) {
  if (route == nullptr) {
    if (otherMethod) {
      SetError(response, 405, "method not allowed: " + request.method);
    } else {
      SetError(response, kNotFound, "no such endpoint: " + request.path);
    }
    return;
  }
  // The handler may have filled part of the response before throwing; SetErrorOf overwrites its
  // status, headers and content.
  try {
    route->handler(context, request, response);
  } catch (...) {
    SetErrorOf(std::current_exception(), response);
  }
}

// Rethrows the exception to sort it by type; `thrown` must not be null. std::bad_alloc has to be
// caught ahead of its base std::exception, which keeps status 500 but passes on its own message.
// Anything that fits no named type leaves as 500 with "internal error".
std::string SetErrorOf(std::exception_ptr thrown, Response& response) {
  int status = 500;
  std::string message = "internal error";
  try {
    std::rethrow_exception(thrown);
  } catch (const HttpError& error) {
    status = error.status();
    message = error.what();
  } catch (const Overloaded& error) {
    status = kServiceUnavailable;
    message = error.what();
  } catch (const geocoder::Error& error) {
    status = kBadRequest;
    message = error.what();
  } catch (const std::bad_alloc&) {
    status = kServiceUnavailable;
    message = "out of memory";
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
  }
  SetError(response, status, message);
  return message;
}

void HandleMetrics(const RouteContext& context, const Request&, Response& response) {
  if (context.metrics == nullptr) throw HttpError(kNotFound, "no metrics on this server");
  response.SetContent(context.metrics->Text(context.pool),
                      "text/plain; version=0.0.4; charset=utf-8");
}

// Takes no Locator, so it can answer even while every one is lent out.
void HandleHealth(const RouteContext&, const Request&, Response& response) {
  SetJson(response, nlohmann::ordered_json{{"ok", true}, {"status", "serving"}});
}

void HandlePage(const RouteContext&, const Request& request, Response& response) {
  const PageAsset* asset = FindPageAsset(request.path);
  if (asset == nullptr) {
    SetError(response, kNotFound, "no such endpoint or file: " + request.path);
    return;
  }
  response.SetContent(std::string(asset->body), std::string(asset->type));
  response.SetHeader("Content-Security-Policy", kPagePolicy);
  response.SetHeader("X-Frame-Options", "DENY");
  response.SetHeader("Referrer-Policy", "no-referrer");
}

}  // namespace geofind::web
