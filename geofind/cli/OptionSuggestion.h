// "did you mean": the option a misspelt one most likely stands for.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace geofind {

// The name in `known` (long option names without "--") nearest to `given`
// by edit distance (a swap of two neighbours counts one), when it is near
// enough to be a slip of the keys: at most 2 edits, and fewer than a third
// of the name. Empty when none is.
std::string NearestOption(const std::string& given, const std::vector<std::string>& known);

// For the arguments `app` (after a parse that failed on them) did not take:
// "; did you mean --X?" for the first that starts with "--" and is near a
// long option of the subcommand given (or of `app`); empty when none is.
std::string DidYouMean(const CLI::App& app);

}  // namespace geofind
