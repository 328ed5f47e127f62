// geofind map: one find drawn on a self-contained web page (and, with
// --svg, the bare drawing).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "geofind/mapview/HtmlPage.h"
#include "geofind/mapview/SceneBuilder.h"
#include "geofind/mapview/SvgMap.h"
#include "geofind/cli/Commands.h"
#include "geofind/cli/CommonOptions.h"
#include "geofind/cli/DecimalNumber.h"
#include "geofind/cli/MapSupport.h"
#include "geofind/cli/PathGuard.h"
#include "geofind/cli/ReverseMap.h"
#include "geofind/cli/ReverseOptions.h"

namespace geofind {

namespace {

// One set of options for both modes; what the positional words mean depends on the reverse flag.
struct MapOptions {
  CommonOptions common;
  std::string region;
  bool hasRegion = false;
  std::vector<std::string> positional;  // TEXT, or X Y with --reverse
  bool reverse = false;
  ReverseOptions reverseOptions;
  std::string output;
  std::string svg;
  std::string attribution;
};

// The text has to be a number as a whole: "0x10" is refused here, while "1e999" passes as an
// infinity. The message names the coordinate, so the user sees which of the two is wrong.
double Coordinate(const std::string& text, const char* what) {
  double value = 0.0;
  if (ReadDecimalNumber(text, &value)) return value;
  throw geocoder::Error(geocoder::Error::Kind::kUsage,
                        std::string("map --reverse: ") + what + " \"" + text + "\" is not a number");
}

// The scene is drawn once and the same drawing serves both files, so the page and the bare SVG
// agree.
void WriteMap(const mapview::MapScene& scene, const MapOptions& options) {
  const mapview::SvgDrawing drawing = mapview::DrawScene(scene);
  // Both files are written whole before either takes its place.
  std::unique_ptr<AtomicOutput> svg, page;
  if (!options.svg.empty()) {
    // The XML declaration belongs to the separate SVG file only; the page receives the drawing
    // without it.
    svg = WriteUncommitted(options.svg,
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + drawing.svg);
  }
  if (!options.output.empty()) {
    page = WriteUncommitted(options.output, mapview::FindPage(scene, drawing));
  }
  // Reached only when each requested file has been written. An exception from the steps above
  // leaves before either commit, so existing files keep their content.
  if (svg) svg->Commit();
  if (page) page->Commit();
}

int RunReverseMap(const MapOptions& options) {
  // The parser accepts any number of positional words because both modes share them, so the count
  // is checked here.
  if (options.positional.size() != 2) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage, "map --reverse: give X and Y");
  }
  // The coordinates are read before the locator is opened, so a mistyped number is reported
  // without waiting for the table to load.
  const double x = Coordinate(options.positional[0], "x");
  const double y = Coordinate(options.positional[1], "y");
  std::unique_ptr<geocoder::Locator> locator =
      OpenLocator(options.common, SessionUse{false, true, false});
  const geocoder::ReverseResult result = locator->Reverse(options.reverseOptions.Request(x, y));
  mapview::MapScene scene = ReverseScene(*locator, result, locator->nameColumn(),
                                         locator->regionColumn());
  scene.attribution = options.attribution;
  WriteMap(scene, options);
  // The summary goes to standard error; the result itself is the written file.
  std::cerr << "geofind: map: " << (result.found ? result.best.address : "nothing near")
            << std::endl;
  // The map is written for a miss as well, so exit code 1 can come with a complete page.
  return result.found ? kExitFound : kExitNotFound;
}

// Runs the cheap checks first: the outputs, the paths and the word count are settled before the
// table is loaded.
int RunMap(const MapOptions& options) {
  if (options.output.empty() && options.svg.empty()) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "map: give --output FILE.html or --svg FILE.svg");
  }
  // Nothing is written over what the map reads or over each other.
  PathGuard guard;
  // Stands before the branch to RunReverseMap, so that both modes are covered. The sources and
  // both outputs have to be registered before Check compares them.
  GuardSources(options.common, &guard);
  guard.Write(options.output, "--output");
  guard.Write(options.svg, "--svg");
  guard.Check();
  if (options.reverse) return RunReverseMap(options);
  // A search text without quotes arrives as several words: 12 Main Street would be three, and is
  // refused instead of being searched by its first word.
  if (options.positional.size() != 1) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage, "map: give one search text");
  }
  const std::string& text = options.positional[0];
  std::unique_ptr<geocoder::Locator> locator = OpenLocator(options.common);
  geocoder::FindRequest request;
  request.text = text;
  if (options.hasRegion) request.region = options.region;
  const geocoder::FindResult result = locator->Find(request);

  // The view holds a plain pointer to the locator's table, so the locator has to stay alive until
  // the scene is built.
  const mapview::TableView streets = TableViewOf(locator->table(), locator->nameColumn());
  std::optional<mapview::TableView> regions;
  // A session without a region layer returns null here; the view then stays unset and BuildScene
  // receives a null pointer.
  if (const gis::LoadedLayer* layer = locator->regions())
    regions = TableViewOf(*layer, locator->regionColumn());
  const mapview::FindOutcome outcome = OutcomeOf(*locator, result, text, options.region);
  mapview::MapScene scene = mapview::BuildScene(streets, regions ? &*regions : nullptr, outcome);
  scene.attribution = options.attribution;
  WriteMap(scene, options);
  std::cerr << "geofind: map: code " << result.code << (result.found ? ", found" : ", not found")
            << std::endl;
  return result.found ? kExitFound : kExitNotFound;
}

}  // namespace

void AddMapCommand(CLI::App& app) {
  // The callback holds a share of the options, since it runs after this function has returned.
  auto options = std::make_shared<MapOptions>();
  CLI::App* command = app.add_subcommand(
      "map",
      "Run one search and draw it on a self-contained web page: the streets around, the matched\n"
      "segment with its numbers, the placement, candidates and regions, and the result code in\n"
      "words (exit 0 found, 1 not found, 2 error)");
  AddSearchOptions(*command, options->common);
  AddRegionOption(*command, options->region, options->hasRegion);
  command->add_option("--output", options->output, "web page to write (FILE.html)");
  command->add_option("--svg", options->svg, "bare drawing to write (FILE.svg)");
  command->add_option(
      "--attribution", options->attribution,
      "data licence line shown on the page (\"(c) OpenStreetMap contributors, ODbL\")");
  command->add_flag("--reverse", options->reverse,
                    "draw the address at a point (X Y) instead: the point, the nearest segment,\n"
                    "the place on it and the number there");
  AddReverseOptions(*command, options->reverseOptions);
  // Bound to a vector, so that it can take one search text or the two coordinates; RunMap and
  // RunReverseMap check the count.
  command
      ->add_option("text", options->positional,
                   "search text: \"12 Main Street\", \"Main Street && Oak Avenue\", a place; "
                   "with --reverse X Y")
      ->required();
  command->callback([options] { ExitWith(RunMap(*options)); });
}

}  // namespace geofind
