/*
 * Runs the parser, and with it the chosen command, and turns whatever comes out into an exit
 * status. Commands end inside their parser callbacks, so a non-zero status travels as an exception
 * from ExitWith to RunGeofind. Errors are reported on standard error.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>

#include "geofind/session/Locator.h"
#include "geofind/cli/Commands.h"
#include "geofind/cli/OneLine.h"
#include "geofind/cli/OptionSuggestion.h"

namespace geofind {

void ExitWith(int status) {
  if (status != 0) throw CLI::RuntimeError(status);
}

namespace {

// What a command printed must have reached its reader: a full disk or a
// closed pipe is an error, not a success.
void CheckStandardOutput() {
  // The stream is flushed before stdio, since std::cout by default passes its text on to stdout's
  // buffer.
  std::cout.flush();
  const bool streamFailed = !std::cout;
  // Cleared so that an older error is not given as the reason; if it stays 0, the message names
  // none.
  errno = 0;
  const bool stdioFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (streamFailed || stdioFailed) {
    const int error = errno;
    std::cout.clear();
    throw geocoder::Error(geocoder::Error::Kind::kInput,
                          std::string("standard output cannot be written") +
                              (error != 0 ? std::string(" (") + std::strerror(error) + ")" : ""));
  }
}

}  // namespace

int RunGeofind(CLI::App& app, int argc, const char* const* argv) {
  app.require_subcommand(1, 1);
  app.fallthrough(false);
  try {
    int status = kExitFound;
    try {
      app.parse(argc, argv);
    } catch (const CLI::RuntimeError& e) {
      // Caught inside the outer try so that the output check below also runs for commands ending
      // with a non-zero status.
      status = e.get_exit_code();
    }
    CheckStandardOutput();
    return status;
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    // These handlers stand before the one for CLI::ParseError, their base class, which would
    // otherwise take them.
    return app.exit(e);
  } catch (const CLI::ExtrasError& e) {
    std::cerr << "geofind: " << OneLine(e.what()) << DidYouMean(app) << " (see geofind --help)"
              << std::endl;
    return kExitError;
  } catch (const CLI::ParseError& e) {
    std::cerr << "geofind: " << OneLine(e.what()) << " (see geofind --help)" << std::endl;
    return kExitError;
  } catch (const geocoder::Error& e) {
    std::cerr << "geofind: " << OneLine(e.what()) << std::endl;
    return kExitError;
  } catch (const std::bad_alloc&) {
    std::cerr << "geofind: out of memory" << std::endl;
    return kExitError;
  } catch (const std::exception& e) {
    std::cerr << "geofind: " << OneLine(e.what()) << std::endl;
    return kExitError;
  }
}

}  // namespace geofind
