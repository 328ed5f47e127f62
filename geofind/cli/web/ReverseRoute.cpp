// /reverse: the address standing at a point (see ReverseGeoJson.h).
#include "geofind/session/ReverseTypes.h"
#include "geofind/cli/web/HttpError.h"
#include "geofind/cli/web/ReverseGeoJson.h"
#include "geofind/cli/web/Routes.h"

namespace geofind::web {

void HandleReverse(const RouteContext& context, const Request& request, Response& response) {
  const ReverseQuery query = ParseReverseQuery(request.query, context.config.maxLimit);
  if (query.lonlat && !context.origin.table().crs.HasCrs()) {
    throw HttpError(kBadRequest,
                    "the table has no coordinate system, so longitude and latitude cannot be "
                    "placed on it; give the point as the table's \"x\" and \"y\"");
  }
  geocoder::ReverseRequest reverse;
  reverse.x = query.x;
  reverse.y = query.y;
  reverse.lonlat = query.lonlat;
  reverse.candidates = query.size;  // the answer's own street comes again among them
  reverse.maxDistance = query.distanceMetres;
  LocatorPool::Lease lease = context.Finder();
  // One result per server thread, refilled by every lookup: its texts,
  // row and candidates keep their storage, so a lookup allocates nothing.
  thread_local geocoder::ReverseResult kept;
  bool answered = false;
  std::vector<std::string> warnings;
  try {
    lease->Reverse(reverse, &kept);
    answered = true;
  } catch (const geocoder::Error& error) {
    // The point was checked above; what the lookup refuses now lies off
    // the table (far outside it, or where its system cannot reach).
    if (error.kind() != geocoder::Error::Kind::kUsage) throw;
    warnings.push_back(error.what());
  }
  std::string body;
  body.reserve(4096);
  WriteReverseCollection(body, *lease, query, answered ? &kept : nullptr, warnings);
  response.SetContent(std::move(body), "application/geo+json");
}

}  // namespace geofind::web
