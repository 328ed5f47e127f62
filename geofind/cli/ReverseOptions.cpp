/*
 * Binds the options shared by the reverse lookups and combines them with a point into a request,
 * so one set of options can serve many points.
 */
#include "geofind/cli/ReverseOptions.h"

namespace geofind {

geocoder::ReverseRequest ReverseOptions::Request(double x, double y) const {
  geocoder::ReverseRequest request;
  request.x = x;
  request.y = y;
  request.lonlat = lonlat;
  request.candidates = candidates;
  return request;
}

void AddReverseOptions(CLI::App& command, ReverseOptions& options) {
  command.add_flag("--lonlat", options.lonlat,
                   "the point is WGS 84 longitude and latitude, not the table's coordinates");
  command.add_option("--candidates", options.candidates, "also list the N nearest streets")
      ->check(CLI::Range(0, 1000));
}

}  // namespace geofind
