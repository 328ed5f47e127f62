// geofind web: the HTTP API and the page over one loaded table.
#pragma once

#include <CLI/CLI.hpp>

namespace geofind {

void AddWebCommand(CLI::App& app);

}  // namespace geofind
