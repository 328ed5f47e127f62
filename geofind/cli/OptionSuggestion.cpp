/*
 * Finds a likely intended option for a mistyped one. DidYouMean collects the long names of the
 * command in use, and NearestOption picks the closest by edit distance, or none when nothing is
 * close enough.
 */
#include "geofind/cli/OptionSuggestion.h"

#include <algorithm>

namespace geofind {

namespace {

// Optimal string alignment distance: insertions, deletions, substitutions
// and swaps of neighbours, each one edit.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i characters of a and the first j of b; the first
  // row and column are pure insertions or deletions.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Counts a swap as one edit: "tabel" is 1 away from "table", where two substitutions would
      // make 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string NearestOption(const std::string& given, const std::vector<std::string>& known) {
  std::string best;
  std::size_t bestDistance = 3;
  for (const std::string& name : known) {
    const std::size_t distance = EditDistance(given, name);
    // Allows at most two edits, and fewer than a third of the name: one edit needs a name of at
    // least 4 characters, two need 7. So "regin" suggests "region" (3 < 6). On a tie the earlier
    // name stays.
    if (distance < bestDistance && distance * 3 < name.size()) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

std::string DidYouMean(const CLI::App& app) {
  const CLI::App* command = &app;
  // Ends on the last subcommand that was parsed, or stays on the application when there was none.
  for (const CLI::App* sub : app.get_subcommands()) command = sub;
  std::vector<std::string> known;
  for (const CLI::Option* option : command->get_options()) {
    for (const std::string& name : option->get_lnames()) known.push_back(name);
  }
  for (const std::string& argument : command->remaining()) {
    if (argument.rfind("--", 0) != 0 || argument.size() <= 2) continue;
    // --name=value: the name only.
    const std::string name = argument.substr(2, argument.find('=') - 2);
    const std::string nearest = NearestOption(name, known);
    if (!nearest.empty()) return "; did you mean --" + nearest + "?";
  }
  return "";
}

}  // namespace geofind
