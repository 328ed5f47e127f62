/*
 * Parses the command line, which runs the chosen subcommand's callback, and turns the way it ended
 * into an exit status. A callback returns no value, so ExitWith throws a non-zero status through
 * app.parse and RunGeofind catches it.
 */
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>

#include "geocoder/Locator.h"
#include "tools/geofind/Commands.h"

namespace geofind {

void ExitWith(int status) {
  if (status != 0) throw CLI::RuntimeError(status);
}

int RunGeofind(CLI::App& app, int argc, const char* const* argv) {
  app.require_subcommand(1, 1);
  app.fallthrough(false);
  // The order of the handlers matters: RuntimeError and the help and version calls derive from
  // ParseError. Caught after it, a plain not-found status would be reported as a usage error.
  try {
    app.parse(argc, argv);
    return kExitFound;
  } catch (const CLI::RuntimeError& e) {
    return e.get_exit_code();
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "geofind: " << e.what() << " (see geofind --help)" << std::endl;
    return kExitError;
  } catch (const geocoder::Error& e) {
    std::cerr << "geofind: " << e.what() << std::endl;
    return kExitError;
  } catch (const std::bad_alloc&) {
    std::cerr << "geofind: out of memory" << std::endl;
    return kExitError;
  } catch (const std::exception& e) {
    std::cerr << "geofind: " << e.what() << std::endl;
    return kExitError;
  }
}

}  // namespace geofind
