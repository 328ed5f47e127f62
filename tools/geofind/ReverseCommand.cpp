// geofind reverse: the address standing at a point, printed as one JSON
// object.
#include <memory>

#include "geocoder/ResultJson.h"
#include "tools/geofind/Commands.h"
#include "tools/geofind/CommonOptions.h"
#include "tools/geofind/JsonOutput.h"
#include "tools/geofind/ReverseOptions.h"

namespace geofind {

namespace {

// The point's zeros are only initial values: both coordinates are required, so a parse without
// them fails before the command runs.
struct ReverseCommandOptions {
  CommonOptions common;
  ReverseOptions reverse;
  double x = 0.0, y = 0.0;
  bool pretty = false;
};

// Opens the tables, asks once and prints the result in either case, so a caller gets a JSON object
// with the not-found status too. Errors leave as exceptions before anything is printed, if the
// tables cannot be opened.
int RunReverse(const ReverseCommandOptions& options) {
  std::unique_ptr<geocoder::Locator> locator = OpenLocator(options.common);
  const geocoder::ReverseRequest request = options.reverse.Request(options.x, options.y);
  const geocoder::ReverseResult result = locator->Reverse(request);
  const nlohmann::ordered_json json = geocoder::ReverseResultJson(result, true);
  PrintJson(json, options.pretty);
  return result.found ? kExitFound : kExitNotFound;
}

}  // namespace

// The callback's copy of the shared_ptr keeps the options alive until the parse, which comes after
// this function has returned. ExitWith throws on a non-zero status, so nothing placed after it in
// the callback would run when no address is found.
void AddReverseCommand(CLI::App& app) {
  auto options = std::make_shared<ReverseCommandOptions>();
  CLI::App* command = app.add_subcommand(
      "reverse",
      "Find the address at a point (X Y in the table's coordinates, or longitude latitude with\n"
      "--lonlat) and print it as JSON (exit 0 found, 1 nothing near, 2 error)");
  AddSearchOptions(*command, options->common);
  AddReverseOptions(*command, options->reverse);
  command->add_flag("--pretty", options->pretty, "indent the JSON");
  command->add_option("x", options->x, "easting or longitude")->required();
  command->add_option("y", options->y, "northing or latitude")->required();
  command->callback([options] { ExitWith(RunReverse(*options)); });
}

}  // namespace geofind
