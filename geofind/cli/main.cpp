// geofind: geocoding on the command line over real GIS files.
#include <CLI/CLI.hpp>

#include "geofind/cli/Commands.h"
#include "geofind/cli/web/WebCommand.h"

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
  geofind::AddWebCommand(app);
  // --version on the tool and on every command, as the ecosystem expects.
  const std::string version = "geofind " GEOFIND_VERSION;
  app.set_version_flag("--version", version, "print the version and exit");
  for (CLI::App* command : app.get_subcommands({})) {
    command->set_version_flag("--version", version, "print the version and exit");
  }
  return geofind::RunGeofind(app, argc, argv);
}
