// geofind find: one search, printed as one JSON object.
#include <memory>

#include "geofind/session/ResultJson.h"
#include "geofind/cli/Commands.h"
#include "geofind/cli/CommonOptions.h"
#include "geofind/cli/JsonOutput.h"

namespace geofind {

namespace {

// The parser writes into these fields through the references bound in AddFindCommand; RunFind
// reads them only after parsing is done.
struct FindOptions {
  CommonOptions common;
  std::string region;
  bool hasRegion = false;
  std::string text;
  bool pretty = false;
  bool geojson = false;
};

int RunFind(const FindOptions& options) {
  std::unique_ptr<geocoder::Locator> locator = OpenLocator(options.common);
  geocoder::FindRequest request;
  request.text = options.text;
  // Without a region the request keeps its own default, so that "no region given" stays distinct
  // from a region that was given.
  if (options.hasRegion) request.region = options.region;
  const geocoder::FindResult result = locator->Find(request);
  const nlohmann::ordered_json json = options.geojson ? geocoder::FindResultFeature(result)
                                                      : geocoder::FindResultJson(result, true);
  // A search that finds nothing is still printed in full; only the exit code tells the two cases
  // apart, so a script can test it without reading the JSON.
  PrintJson(json, options.pretty);
  return result.found ? kExitFound : kExitNotFound;
}

}  // namespace

void AddFindCommand(CLI::App& app) {
  // The parser runs the callback after this function has returned. The lambda's copy of the shared
  // pointer keeps the options alive until then, and with them the fields the options below are
  // bound to.
  auto options = std::make_shared<FindOptions>();
  CLI::App* command = app.add_subcommand(
      "find", "Run one search and print its result as JSON (exit 0 found, 1 not found, 2 error)");
  AddSearchOptions(*command, options->common);
  AddRegionOption(*command, options->region, options->hasRegion);
  command->add_flag("--pretty", options->pretty, "indent the JSON");
  command->add_flag("--geojson", options->geojson,
                    "print a GeoJSON Feature: the point in WGS 84 (the table's coordinates when it "
                    "has no CRS), the result and the matched row as properties");
  command
      ->add_option("text", options->text,
                   "search text: \"12 Main Street\", \"Main Street && Oak Avenue\", a place")
      ->required();
  command->callback([options] { ExitWith(RunFind(*options)); });
}

}  // namespace geofind
