// geofind: geocoding on the command line over real GIS files.
#include <CLI/CLI.hpp>

#include "tools/geofind/Commands.h"

// Subcommands must be registered before RunGeofind parses, since that is when one is looked up and
// run. Help lists them in the order of these calls.
int main(int argc, char** argv) {
  CLI::App app{
      "geofind: find streets, addresses, crossings and places in GIS files\n"
      "(GeoPackage, Shapefile, GeoJSON, FlatGeobuf, CSV with WKT, ...)",
      "geofind"};
  geofind::AddInfoCommand(app);
  geofind::AddFindCommand(app);
  geofind::AddReverseCommand(app);
  geofind::AddBatchCommand(app);
  geofind::AddServeCommand(app);
  geofind::AddNormalizeCommand(app);
  geofind::AddScoreCommand(app);
  geofind::AddMapCommand(app);
  geofind::AddPrepareCommand(app);
  return geofind::RunGeofind(app, argc, argv);
}
