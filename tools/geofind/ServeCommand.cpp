// geofind serve: the serve protocol over standard input and output.
#include <iostream>
#include <memory>
#include <string>

#include "tools/geofind/Commands.h"
#include "tools/geofind/CommonOptions.h"
#include "tools/geofind/ServeProtocol.h"

namespace geofind {

// Opens one locator before reading the first request and uses it for the whole session. The loop
// ends with the input; ExitWith is not called, so RunGeofind returns kExitFound.
void AddServeCommand(CLI::App& app) {
  auto options = std::make_shared<CommonOptions>();
  CLI::App* command = app.add_subcommand(
      "serve",
      "Answer JSON Lines requests on standard input, one line each on standard output\n"
      "(ops: set, get, find, next, candidates, normalize, score)");
  AddTableOptions(*command, *options);
  AddSettingOptions(*command, *options);
  command->callback([options] {
    std::unique_ptr<geocoder::Locator> locator = OpenLocator(*options);
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find_first_not_of(" \t") == std::string::npos) continue;  // blank: no request
      // Flushed per answer, because a client on a pipe may wait for it before sending its next
      // request.
      std::cout << HandleServeLine(*locator, line) << '\n' << std::flush;
    }
  });
}

}  // namespace geofind
