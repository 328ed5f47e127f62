// geofind prepare: an address table (GeoPackage) from street lines and
// address points, with a summary on standard output.
#include <sys/stat.h>

#include <iostream>
#include <memory>

#include "geofind/session/Locator.h"
#include "geofind/prepare/Prepare.h"
#include "geofind/prepare/TableWriter.h"
#include "geofind/cli/Commands.h"
#include "geofind/cli/CommonOptions.h"
#include "geofind/cli/AtomicOutput.h"
#include "geofind/cli/PathGuard.h"
#include "geofind/gis/ScratchCleanup.h"

namespace geofind {

namespace {

// The parser writes straight into these fields. Address paths and their one layer name are kept
// apart until RunPrepare joins them into the sources of `options`.
struct PrepareArguments {
  prepare::PrepareOptions options;
  std::vector<std::string> addresses;
  std::string addressesLayer;
  bool quiet = false;
};

// The files prepare writes beside its outputs (and the node locations
// file it reads an extract through), removed when SIGINT, SIGTERM or
// SIGHUP ends it before they take their place or are removed (GDAL gives
// the write no point to stop at, so the signal ends the process as it
// would have).
class PrepareScratch {
 public:
  // Needs the final output paths: RunPrepare resolves links first, so that the partial names noted
  // here are derived from the same paths the run is given. The three suffixed names are the files
  // SQLite may keep beside a database while it is being written.
  explicit PrepareScratch(const prepare::PrepareOptions& options) {
    const std::string table = prepare::PartialTablePath(options.output);
    for (const std::string& path : {table, table + "-journal", table + "-wal", table + "-shm"}) {
      slots_.push_back(gis::NoteScratchFile(path));
    }
    // The report is optional, and without one there is no partial name to note.
    if (!options.report.empty()) {
      slots_.push_back(gis::NoteScratchFile(prepare::PartialReportPath(options.report)));
    }
    // The run makes the node locations file and refuses one that is there:
    // one that is there now is no scratch file of this run.
    const std::string& locations = options.sources.osmium.nodeLocationsFile;
    struct stat status;
    // lstat does not follow links, so even a dangling link at this name counts as present and is
    // left alone.
    if (!locations.empty() && lstat(locations.c_str(), &status) != 0) {
      slots_.push_back(gis::NoteScratchFile(locations));
    }
  }
  // Runs after success and after an exception alike, so a signal that comes later no longer acts
  // on these names.
  ~PrepareScratch() {
    for (const int slot : slots_) gis::ForgetScratchFile(slot);
  }
  // A copy would hand the same slots back a second time.
  PrepareScratch(const PrepareScratch&) = delete;
  PrepareScratch& operator=(const PrepareScratch&) = delete;

 private:
  std::vector<int> slots_;
};

// The order matters: paths are compared first, then links are followed and read-only outputs
// refused, and only then are scratch files noted and the run started. A refusal thus comes before
// the run has written anything.
int RunPrepare(PrepareArguments& arguments) {
  prepare::PrepareOptions& options = arguments.options;
  for (const std::string& path : arguments.addresses) {
    // The one layer name goes with every address path. This appends to the options, so a second
    // call on the same arguments would list the sources twice.
    options.sources.addresses.push_back({path, arguments.addressesLayer});
  }
  // Nothing written over what is read, before anything is opened.
  PathGuard guard;
  // Source ignores empty paths, so an option left out, such as --regions, needs no test here.
  guard.Source(options.sources.streets.path, "the streets");
  for (const std::string& path : arguments.addresses) guard.Source(path, "the address points");
  guard.Source(options.sources.regions.path, "the regions");
  guard.Write(options.output, "--output");
  if (!options.report.empty()) guard.Write(options.report, "--report");
  guard.Check();
  // Written as AtomicOutput writes: through a link at the name, never over
  // a file nobody may write.
  for (std::string* path : {&options.output, &options.report}) {
    // The report path is empty when none was asked for; the output path is required by its option.
    if (path->empty()) continue;
    *path = AtomicOutput::FollowLinks(*path);
    struct stat status;
    // 0222 covers the write bits of owner, group and others: mode 0444 leaves 0 and is refused,
    // 0644 leaves 0200 and passes. The access test in PathGuard does not cover this, since root
    // passes it on a read-only file, and replacing a file by renaming needs only a writable
    // folder. Devices and names that do not exist yet are let through.
    if (stat(path->c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        (status.st_mode & 0222) == 0) {
      throw geocoder::Error(geocoder::Error::Kind::kInput,
                            *path + ": is read-only; it is not replaced");
    }
  }
  // Declared outside the try block because it is printed after the scratch files are forgotten.
  prepare::PrepareSummary summary;
  try {
    // Lives only as long as the run: its destructor is done before a handler below or the summary
    // starts.
    const PrepareScratch scratch(options);
    summary = prepare::RunPrepare(options);
  } catch (const prepare::SourceError& e) {
    // Both kinds of failure become a geocoder::Error, the type RunGeofind reports as one line with
    // the error exit status.
    throw geocoder::Error(geocoder::Error::Kind::kInput, e.what());
  } catch (const prepare::WriteError& e) {
    throw geocoder::Error(geocoder::Error::Kind::kInput, e.what());
  }
  // Reached only when the run did not throw, so "wrote" is never printed for a failed run. The
  // path shown is the one after links were followed.
  if (!arguments.quiet) {
    for (const std::string& line : summary.Lines()) std::cout << line << '\n';
    std::cout << "wrote " << options.output << " (layers streets, addresses, regions, places, place_names, measured)";
    if (!options.report.empty()) std::cout << " and " << options.report;
    std::cout << std::endl;
  }
  return kExitFound;
}

}  // namespace

void AddPrepareCommand(CLI::App& app) {
  // Options are bound to these fields by reference, and parsing happens after this function has
  // returned. The copy of the pointer held by the callback at the end keeps the fields alive until
  // then.
  auto arguments = std::make_shared<PrepareArguments>();
  prepare::PrepareOptions& o = arguments->options;
  CLI::App* command = app.add_subcommand(
      "prepare",
      "Build an address table (GeoPackage: streets with ranges, addresses, regions) from an "
      "OpenStreetMap extract or any street lines and address points");
  command
      ->add_option("--streets", o.sources.streets.path,
                   "street lines: an OpenStreetMap extract (.osm.pbf) or any line layer")
      ->required();
  command->add_option("--streets-layer", o.sources.streets.layer,
                      "layer of the street source (default: the first)");
  command->add_option("--street-name-field", o.sources.streetName, "field of the street names")
      ->capture_default_str();
  // Bound to a vector, so repeated uses of the option add up instead of replacing each other.
  command->add_option("--addresses", arguments->addresses,
                      "address points: a point layer, a CSV with LON,LAT or an OpenStreetMap "
                      "extract (repeatable; default with an extract: its own points)");
  command->add_option("--addresses-layer", arguments->addressesLayer,
                      "layer of the address sources (default: the first)");
  gis::AddressInputFields& f = o.sources.addressFields;
  command->add_option("--number-field", f.number, "field of the house numbers (default NUMBER)");
  command->add_option("--street-field", f.street,
                      "field of the street names of the points (default STREET)");
  command->add_option("--place-field", f.place,
                      "field of the place (default PLACE, else CITY; one given: else PLACE)");
  command->add_option("--postcode-field", f.postcode, "field of the postcodes (default POSTCODE)");
  command->add_option("--lon-field", f.lon, "CSV column of the longitudes")->capture_default_str();
  command->add_option("--lat-field", f.lat, "CSV column of the latitudes")->capture_default_str();
  command->add_option("--regions", o.sources.regions.path,
                      "region polygons (default with an extract: its administrative boundaries)");
  command->add_option("--regions-layer", o.sources.regions.layer, "layer of the region source");
  command->add_option("--region-name-field", o.sources.regionName, "field of the region names")
      ->capture_default_str();
  command
      ->add_option("--admin-level", o.sources.adminLevel,
                   "admin_level of the extract's boundaries to use as regions (default: the "
                   "municipal level of the extract's country, 8 for most)")
      ->check(CLI::Range(1, 15));
  // The delimiter splits one value into several: "primary,secondary" arrives as two kinds.
  command
      ->add_option("--highway-kinds", o.sources.highwayKinds,
                   "highway values kept as streets (K1,K2,...; default: roads, paths and links)")
      ->delimiter(',');
  command
      ->add_option_function<std::string>(
          "--osm-reader",
          [&o](const std::string& name) {
            // The name is turned into the enum while parsing, so a wrong one is reported as a
            // parse error before the command runs. Capturing `o` by reference is sound for the
            // same reason as the bound fields: the callback owns what it refers to.
            if (!gis::ParseOsmReader(name, &o.sources.osmReader)) {
              throw CLI::ValidationError("--osm-reader", name + ": not osmium or gdal");
            }
          },
          "reader of OpenStreetMap extracts: osmium (every core) or gdal (GDAL's OSM driver); "
          "both give the same table (default: osmium)");
  command->add_option("--node-locations", o.sources.osmium.nodeLocationsFile,
                      "with osmium: keep the extract's node locations in this file (made and "
                      "removed by the run) instead of memory, for extracts larger than memory");
  command->add_option("--crs", o.sources.crs,
                      "coordinate system of the output (EPSG:2056 ...; default: the streets')");
  command
      ->add_option("--max-distance", o.rules.maxDistance, "metres a point may lie from its street")
      ->capture_default_str()
      ->check(PositiveFiniteNumber());
  command
      ->add_option("--max-segment-length", o.rules.maxSegmentMetres,
                   "metres after which a street is cut at its next vertex")
      ->capture_default_str()
      ->check(PositiveFiniteNumber());
  command
      ->add_option("--end-steps", o.rules.endSteps,
                   "numbers of a parity a street's ranges reach beyond its known ends")
      ->capture_default_str()
      ->check(CLI::Range(0, 1000));
  command->add_option("--report", o.report, "CSV with every address point's outcome");
  command->add_option("--output", o.output, "the GeoPackage to write")->required();
  command->add_flag("--quiet", arguments->quiet, "print no summary");
  // Called by the parser once the options are read and checked. A non-zero status leaves through
  // the exception ExitWith throws, which RunGeofind turns back into the exit status.
  command->callback([arguments] { ExitWith(RunPrepare(*arguments)); });
}

}  // namespace geofind
