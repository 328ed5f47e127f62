// geofind normalize and geofind score: the component's name rewriting and
// name similarity on their own, without a table.
#include <iostream>
#include <memory>

#include "geofind/session/NormalizeOnly.h"
#include "geofind/session/ResultJson.h"
#include "geofind/cli/Commands.h"
#include "geofind/cli/OneLine.h"

namespace geofind {

namespace {

// Filled while the command line is parsed and read only when the callback runs.
struct NormalizeOptions {
  std::string dictionary;
  std::string text;
};

struct ScoreOptions {
  std::string name1, name2;
};

}  // namespace

void AddNormalizeCommand(CLI::App& app) {
  // Shared, because the options are bound to these fields by reference and used after this
  // function has returned; the callback's copy of the pointer keeps them alive.
  auto options = std::make_shared<NormalizeOptions>();
  CLI::App* command = app.add_subcommand(
      "normalize",
      "Rewrite a name through an abbreviation dictionary; prints {\"text\", \"changed\"}");
  command->add_option("--dictionary", options->dictionary, "abbreviation dictionary file")
      ->required();
  command->add_option("text", options->text, "the name to rewrite (at most 79 bytes)")->required();
  command->callback([options] {
    std::vector<std::string> warnings;
    const std::pair<bool, std::string> rewritten =
        geocoder::NormalizeWithDictionary(options->dictionary, options->text, &warnings);
    // Warnings go to standard error, so that standard output holds the one JSON line and nothing
    // else.
    for (const std::string& warning : warnings) std::cerr << "geofind: warning: " << OneLine(warning) << '\n';
    nlohmann::ordered_json json;
    // The pair holds the changed flag first and the text second.
    json["text"] = rewritten.second;
    json["changed"] = rewritten.first;
    std::cout << geocoder::JsonLine(json) << std::endl;
  });
}

void AddScoreCommand(CLI::App& app) {
  auto options = std::make_shared<ScoreOptions>();
  CLI::App* command = app.add_subcommand(
      "score", "Similarity of two names, 0 to 100, as the close-match ranking sees it");
  // Positional arguments are filled in the order they are added here, so the candidate must stay
  // ahead of the search.
  command->add_option("name1", options->name1, "first name (the candidate)")->required();
  command->add_option("name2", options->name2, "second name (the search)")->required();
  command->callback([options] {
    nlohmann::ordered_json json;
    // Static, so no table is opened.
    json["score"] = geocoder::Locator::Score(options->name1, options->name2);
    std::cout << geocoder::JsonLine(json) << std::endl;
  });
}

}  // namespace geofind
