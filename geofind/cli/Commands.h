// The geofind commands. Each Add...Command registers one subcommand with its
// options and help on `app`; its callback runs the command when the command
// line names it.
//
// Exit status: a callback that ends with anything but 0 throws
// CLI::RuntimeError(status), which main turns into the process's status
// without a message. Errors that stop a command are thrown as
// geocoder::Error (main prints the one-line message, status 2).
#pragma once

#include <CLI/CLI.hpp>

namespace geofind {

// Exit statuses.
constexpr int kExitFound = 0;     // success; for find: a result was taken
constexpr int kExitNotFound = 1;  // find: nothing found; batch: some rows were bad
constexpr int kExitError = 2;     // usage or input error

void AddInfoCommand(CLI::App& app);
void AddFindCommand(CLI::App& app);
void AddReverseCommand(CLI::App& app);
void AddBatchCommand(CLI::App& app);
void AddServeCommand(CLI::App& app);
void AddNormalizeCommand(CLI::App& app);
void AddScoreCommand(CLI::App& app);
void AddMapCommand(CLI::App& app);
void AddPrepareCommand(CLI::App& app);

// Ends a command's callback with `status` (nothing happens for 0).
void ExitWith(int status);

// Parses the arguments (argv[0] is the program), runs the command they name
// and returns the exit status. Messages go to standard error, prefixed
// "geofind: ".
int RunGeofind(CLI::App& app, int argc, const char* const* argv);

}  // namespace geofind
