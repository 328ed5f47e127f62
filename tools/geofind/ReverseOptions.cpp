/*
 * Declares the options of a reverse lookup and combines them with a point into a request. The
 * options write into the caller's ReverseOptions during parsing; Request only reads it and can
 * then serve many points. A distance that was not given stays unset in the request, with no
 * default filled in here.
 */
#include "tools/geofind/ReverseOptions.h"

#include <cmath>
#include <string>

namespace geofind {

namespace {

// Zero passes, while -1, "nan" and "inf" are refused. The finiteness test is needed because nan <
// 0.0 is false, so nan would pass the sign test.
const CLI::Validator kDistance(
    [](std::string& text) {
      double value = 0.0;
      if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < 0.0) {
        return std::string("a distance in metres (0 or more) is needed, not ") + text;
      }
      return std::string();
    },
    "METRES");

}  // namespace

// Passes the coordinates on unconverted; `lonlat` travels with them to tell how they are to be
// read.
geocoder::ReverseRequest ReverseOptions::Request(double x, double y) const {
  geocoder::ReverseRequest request;
  request.x = x;
  request.y = y;
  request.lonlat = lonlat;
  request.maxDistance = maxDistance;
  request.addressPointDistance = addressDistance;
  request.candidates = candidates;
  return request;
}

void AddReverseOptions(CLI::App& command, ReverseOptions& options) {
  command.add_flag("--lonlat", options.lonlat,
                   "the point is WGS 84 longitude and latitude, not the table's coordinates");
  // The cast to int keeps the help short: a default of 50.0 would show as "50" and not
  // "50.000000". Any fraction is cut off in the text only.
  command
      .add_option_function<double>(
          "--max-distance", [&options](const double& m) { options.maxDistance = m; },
          "farthest a street may lie from the point, metres on the ground (default " +
              std::to_string(static_cast<int>(geocoder::kDefaultReverseDistance)) + ")")
      ->check(kDistance);
  command
      .add_option_function<double>(
          "--address-distance", [&options](const double& m) { options.addressDistance = m; },
          "farthest a real address point may lie from the point to answer, metres (default " +
              std::to_string(static_cast<int>(geocoder::kDefaultAddressPointDistance)) + ")")
      ->check(kDistance);
  command.add_option("--candidates", options.candidates, "also list the N nearest streets")
      ->check(CLI::Range(0, 1000));
}

}  // namespace geofind
