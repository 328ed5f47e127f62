// The options of a reverse lookup shared by reverse, batch --reverse, map
// --reverse and serve: --lonlat, --max-distance, --address-distance,
// --candidates.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>

#include "geocoder/ReverseTypes.h"

namespace geofind {

struct ReverseOptions {
  bool lonlat = false;
  std::optional<double> maxDistance;
  std::optional<double> addressDistance;
  int candidates = 0;

  geocoder::ReverseRequest Request(double x, double y) const;
};

void AddReverseOptions(CLI::App& command, ReverseOptions& options);

}  // namespace geofind
