// The options of one reverse lookup shared by reverse, batch --reverse and
// map --reverse: --lonlat, --candidates. Its distances are settings
// (--max-distance, --address-distance; geofind/session/SettingsTable.h).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>

#include "geofind/session/ReverseTypes.h"

namespace geofind {

struct ReverseOptions {
  bool lonlat = false;
  int candidates = 0;

  geocoder::ReverseRequest Request(double x, double y) const;
};

void AddReverseOptions(CLI::App& command, ReverseOptions& options);

}  // namespace geofind
