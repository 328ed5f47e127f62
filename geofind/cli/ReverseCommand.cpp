// geofind reverse: the address standing at a point, printed as one JSON
// object.
#include <memory>

#include "geofind/session/ResultJson.h"
#include "geofind/cli/Commands.h"
#include "geofind/cli/CommonOptions.h"
#include "geofind/cli/DecimalNumber.h"
#include "geofind/cli/JsonOutput.h"
#include "geofind/cli/ReverseOptions.h"

namespace geofind {

namespace {

struct ReverseCommandOptions {
  CommonOptions common;
  ReverseOptions reverse;
  double x = 0.0, y = 0.0;
  bool pretty = false;
};

// Prints the JSON whether or not an address was found; the exit status tells the two apart. Errors
// leave as exceptions before anything is printed.
int RunReverse(const ReverseCommandOptions& options) {
  std::unique_ptr<geocoder::Locator> locator =
      OpenLocator(options.common, SessionUse{false, true, false});
  const geocoder::ReverseRequest request = options.reverse.Request(options.x, options.y);
  const geocoder::ReverseResult result = locator->Reverse(request);
  const nlohmann::ordered_json json = geocoder::ReverseResultJson(result, true);
  PrintJson(json, options.pretty);
  return result.found ? kExitFound : kExitNotFound;
}

}  // namespace

void AddReverseCommand(CLI::App& app) {
  // Shared with the callback below, because the parser fills these fields after this function has
  // returned.
  auto options = std::make_shared<ReverseCommandOptions>();
  CLI::App* command = app.add_subcommand(
      "reverse",
      "Find the address at a point (X Y in the table's coordinates, or longitude latitude with\n"
      "--lonlat) and print it as JSON (exit 0 found, 1 nothing near, 2 error)");
  AddSearchOptions(*command, options->common);
  AddReverseOptions(*command, options->reverse);
  command->add_flag("--pretty", options->pretty, "indent the JSON");
  // A coordinate is a whole decimal number text: a blank one is not 0,
  // "0x10" is not 16.
  const CLI::Validator coordinate(
      [](std::string& text) -> std::string {
        double read = 0.0;
        // Blanks are tested apart from the number so that text with a space or tab anywhere in it
        // is refused, whatever the number reader accepts.
        if (text.find_first_of(" \t") != std::string::npos || !ReadDecimalNumber(text, &read)) {
          return "\"" + text + "\" is not a number";
        }
        // An empty string tells CLI11 that the text is valid. `read` is dropped: the parser
        // converts the text into the bound field itself.
        return "";
      },
      "NUMBER");
  // The check runs on the text before it is converted, so a spelling refused above never reaches
  // the field.
  command->add_option("x", options->x, "easting or longitude")->required()->check(coordinate);
  command->add_option("y", options->y, "northing or latitude")->required()->check(coordinate);
  command->callback([options] { ExitWith(RunReverse(*options)); });
}

}  // namespace geofind
