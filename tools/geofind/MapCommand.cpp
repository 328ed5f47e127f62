// geofind map: one find drawn on a self-contained web page (and, with
// --svg, the bare drawing).
#include <iostream>
#include <memory>

#include "mapview/HtmlPage.h"
#include "mapview/SceneBuilder.h"
#include "mapview/SvgMap.h"
#include "tools/geofind/Commands.h"
#include "tools/geofind/CommonOptions.h"
#include "tools/geofind/MapSupport.h"
#include "tools/geofind/PathGuard.h"

namespace geofind {

namespace {

// Filled by the parser and read by RunMap. hasRegion, not the emptiness of `region`, decides
// whether the request carries a region.
struct MapOptions {
  CommonOptions common;
  std::string region;
  bool hasRegion = false;
  std::string text;
  std::string output;
  std::string svg;
  std::string attribution;
};

// Runs one search and draws its outcome, also when nothing was found, so the not-found status can
// come with freshly written files. Failures leave as exceptions, which RunGeofind turns into the
// error status.
int RunMap(const MapOptions& options) {
  if (options.output.empty() && options.svg.empty()) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "map: give --output FILE.html or --svg FILE.svg");
  }
  // Inputs and outputs are all registered before Check, and Check comes before the tables are
  // loaded or anything is written. An output that was not asked for is passed as an empty path.
  PathGuard guard;
  GuardSources(options.common, &guard);
  guard.Write(options.output, "--output");
  guard.Write(options.svg, "--svg");
  guard.Check();
  std::unique_ptr<geocoder::Locator> locator = OpenLocator(options.common);
  geocoder::FindRequest request;
  request.text = options.text;
  if (options.hasRegion) request.region = options.region;
  const geocoder::FindResult result = locator->Find(request);

  const mapview::TableView streets = TableViewOf(locator->table(), options.common.nameColumn);
  std::optional<mapview::TableView> regions;
  // Without a region table the pointer is null, `regions` stays empty and BuildScene gets a null
  // pointer in its place.
  if (const gis::LoadedLayer* layer = locator->regions())
    regions = TableViewOf(*layer, options.common.regionColumn);
  const mapview::FindOutcome outcome = OutcomeOf(*locator, result, options.text, options.region);
  mapview::MapScene scene = mapview::BuildScene(streets, regions ? &*regions : nullptr, outcome);
  scene.attribution = options.attribution;
  const mapview::SvgDrawing drawing = mapview::DrawScene(scene);
  // Both files are written whole before either takes its place.
  std::unique_ptr<AtomicOutput> svg, page;
  // The XML declaration is added only for the separate file; FindPage receives the drawing without
  // it.
  if (!options.svg.empty()) {
    svg = WriteUncommitted(options.svg,
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + drawing.svg);
  }
  if (!options.output.empty()) {
    page = WriteUncommitted(options.output, mapview::FindPage(scene, drawing));
  }
  // By now both writes have gone through, so an exception while writing the page cannot leave a
  // new drawing beside an old page. A pointer is null when its option was not given.
  if (svg) svg->Commit();
  if (page) page->Commit();
  std::cerr << "geofind: map: code " << result.code << (result.found ? ", found" : ", not found")
            << std::endl;
  return result.found ? kExitFound : kExitNotFound;
}

}  // namespace

// The options live in a shared_ptr because parsing happens after this function returns. The parser
// writes through references into them, and the copies held by the lambdas keep them alive until
// then.
void AddMapCommand(CLI::App& app) {
  auto options = std::make_shared<MapOptions>();
  CLI::App* command = app.add_subcommand(
      "map",
      "Run one search and draw it on a self-contained web page: the streets around, the matched\n"
      "segment with its numbers, the placement, candidates and regions, and the result code in\n"
      "words (exit 0 found, 1 not found, 2 error)");
  AddTableOptions(*command, options->common);
  AddSettingOptions(*command, options->common);
  // The hook runs only when --region appears on the command line, which is how hasRegion learns of
  // it.
  command->add_option("--region", options->region, "region text to refine by")
      ->each([options](const std::string&) { options->hasRegion = true; });
  command->add_option("--output", options->output, "web page to write (FILE.html)");
  command->add_option("--svg", options->svg, "bare drawing to write (FILE.svg)");
  command->add_option(
      "--attribution", options->attribution,
      "data licence line shown on the page (\"(c) OpenStreetMap contributors, ODbL\")");
  command
      ->add_option("text", options->text,
                   "search text: \"12 Main Street\", \"Main Street && Oak Avenue\", a place")
      ->required();
  command->callback([options] { ExitWith(RunMap(*options)); });
}

}  // namespace geofind
