/*
 * Declares the options that name the tables and tune a search, and turns the parsed values into an
 * open locator. AddTableOptions and AddSettingOptions tie each option to a field of the caller's
 * CommonOptions, so that object must stay in place until parsing is over. OpenLocator then hands
 * MakeSources() and the settings to the Locator. Source fields start from their defaults, while a
 * setting is written only when its option is given and otherwise stays as it was.
 */
#include "tools/geofind/CommonOptions.h"

#include <cmath>
#include <iostream>

#include "host/DistanceUnits.h"

namespace geofind {

namespace {

// Splits the renames after parsing, when MakeSources runs, so a malformed one leaves as a
// geocoder::Error of kind kUsage and not as a CLI parse error. The first bad rename ends the
// conversion.
gis::LayerOptions MakeLayer(const LayerArguments& arguments) {
  gis::LayerOptions layer;
  layer.layer = arguments.layer;
  layer.fields = arguments.fields;
  layer.integerFields = arguments.integerFields;
  layer.crs = arguments.crs;
  layer.resolution = arguments.resolution;
  for (const std::string& rename : arguments.renames) {
    const std::size_t equals = rename.find('=');
    // Both names must be non-empty: "=NEW" has the sign at 0, and "OLD=" has it at 3 with size 4.
    // The split is at the first sign, so "A=B=C" renames A to "B=C".
    if (equals == std::string::npos || equals == 0 || equals + 1 == rename.size()) {
      throw geocoder::Error(geocoder::Error::Kind::kUsage,
                            "--rename " + rename + ": expected OLD=NEW");
    }
    layer.renames.emplace_back(rename.substr(0, equals), rename.substr(equals + 1));
  }
  return layer;
}

// The prefix lets one command carry two sets of layer options: "" gives --layer and --crs,
// "regions-" gives --regions-layer and --regions-crs. The options write into `layer` during
// parsing, so it must outlive the parse.
void AddLayerOptions(CLI::App& command, LayerArguments& layer, const std::string& prefix,
                     const std::string& what) {
  command.add_option("--" + prefix + "layer", layer.layer,
                     "layer of the " + what + " source (default: the first)");
  command
      .add_option("--" + prefix + "fields", layer.fields,
                  "attribute fields of the " + what + " to load, in this order (F1,F2,...)")
      ->delimiter(',');
  // No delimiter here, unlike the field lists, so a comma stays part of a field name.
  command.add_option("--" + prefix + "rename", layer.renames,
                     "rename a field of the " + what + " (OLD=NEW, repeatable)");
  command
      .add_option("--" + prefix + "integer-fields", layer.integerFields,
                  "text fields of the " + what +
                      " to read as integers (F1,F2,...; text that is no number reads 0)")
      ->delimiter(',');
  command.add_option("--" + prefix + "crs", layer.crs,
                     "coordinate system of the " + what +
                         " (EPSG:4326, a PROJ string or WKT), assigned or overriding the file's");
  command
      .add_option("--" + prefix + "resolution", layer.resolution,
                  "real units per table unit of the " + what +
                      " (default 0.001 planar, 1e-7 degree geographic)")
      ->check(CLI::PositiveNumber);
}

// --NAME sets the setting on, --no-NAME off; neither leaves it as it is.
void AddSwitch(CLI::App& command, const std::string& name, std::optional<bool>& target,
               const std::string& help) {
  // Both callbacks hold `target` by reference and run during parsing, after this function has
  // returned. The optional keeps three states apart: on, off and not mentioned.
  command.add_flag_callback(
      "--" + name, [&target] { target = true; }, help);
  command
      .add_flag_callback(
          "--no-" + name, [&target] { target = false; }, "")
      ->group("");  // listed with its --NAME form only
}

// Placement takes arithmetic on these; nan and inf have no meaning there.
const CLI::Validator kFinite(
    [](std::string& text) {
      double value = 0.0;
      // The cast alone would accept "nan" and "inf", which parse as doubles, hence the second
      // test. A non-empty return value is the error message; an empty one accepts the text.
      if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value)) {
        return std::string("a finite number is needed, not ") + text;
      }
      return std::string();
    },
    "NUMBER");

// Used by the help of both unit options and by the error message below. IsKnownUnit makes the
// actual decision, so a change to its codes must be repeated here by hand.
constexpr const char* kUnitCodes =
    "1 in, 2 ft, 3 yd, 4 mi, 5 mm, 6 cm, 7 m, 8 km, 9 nautical mile, 10 US survey foot";

// IsKnownUnit is asked only when the text parsed as an integer; text such as "km" fails at the
// cast and gets the same message with the list of codes.
const CLI::Validator kKnownUnit(
    [](std::string& text) {
      int code = 0;
      if (!CLI::detail::lexical_cast(text, code) || !IsKnownUnit(code)) {
        return "unknown unit code " + text + " (" + kUnitCodes + ")";
      }
      return std::string();
    },
    "CODE");

}  // namespace

// Both layers are converted whether or not a region table is named, so a malformed
// --regions-rename is an error even without --regions.
geocoder::Sources CommonOptions::MakeSources() const {
  geocoder::Sources sources;
  sources.table = table;
  sources.tableLayer = MakeLayer(tableLayer);
  sources.nameColumn = nameColumn;
  sources.regions = regions;
  sources.regionsLayer = MakeLayer(regionsLayer);
  sources.regionColumn = regionColumn;
  sources.dictionary = dictionary;
  sources.skipInvalid = skipInvalid;
  sources.strict = strict;
  return sources;
}

void AddTableOptions(CLI::App& command, CommonOptions& options) {
  command.add_option("--table", options.table, "table to search: any vector source GDAL reads")
      ->required();
  AddLayerOptions(command, options.tableLayer, "", "table");
  // capture_default_str reads the field at this moment for the help text, so defaults must be set
  // before the options are added.
  command
      .add_option("--name-column", options.nameColumn,
                  "column number of the names (1 = first attribute field; see geofind info)")
      ->capture_default_str();
  command.add_option("--regions", options.regions, "region table to refine by (polygons)");
  AddLayerOptions(command, options.regionsLayer, "regions-", "region table");
  command.add_option("--region-column", options.regionColumn, "column number of the region names")
      ->capture_default_str();
  command.add_option("--dictionary", options.dictionary,
                     "abbreviation dictionary file (see data/dictionaries)");
  command.add_flag("--skip-invalid", options.skipInvalid,
                   "leave out (and count) features with a non-finite or far-off coordinate "
                   "rather than refuse the table");
  command.add_flag("--strict", options.strict,
                   "refuse the tables on any load warning (parts that do not join, lines of "
                   "zero length, numbers that are no numbers, ...)");
}

void AddSettingOptions(CLI::App& command, CommonOptions& options) {
  // The callbacks below capture `s` by reference, which refers to options.settings itself and not
  // to this local name. They stay valid after the return for as long as `options` lives.
  geocoder::Settings& s = options.settings;
  AddSwitch(command, "number-after-name", s.numberAfterName,
            "house numbers stand after the street name (Landstrasse 12)");
  AddSwitch(command, "normalize", s.normalizeNames,
            "rewrite names through the dictionary when not found as typed");
  AddSwitch(command, "accept-best-match", s.acceptBestMatch,
            "take the closest match when the name is not found");
  AddSwitch(command, "address-by-region", s.addressByRegion,
            "when no range holds the number, offer the street's nearest segment and let the "
            "region decide");
  AddSwitch(command, "accept-single", s.acceptSingleCandidate,
            "take the one candidate left when none lies in the named region");
  AddSwitch(command, "collect-candidates", s.collectCandidates,
            "collect close matches as candidates");
  command.add_option_function<int>(
      "--candidate-count", [&s](const int& n) { s.candidateCount = n; },
      "most candidates to collect");
  // The check runs on the text before the callback, so a refused value never reaches the settings.
  // Whether the number is a percentage or a distance depends on another option, so only finiteness
  // is tested here.
  command
      .add_option_function<double>(
          "--inset", [&s](const double& x) { s.inset = x; },
          "space kept free at segment ends (percent, or a distance with --inset-is-distance)")
      ->check(kFinite);
  command
      .add_option_function<double>(
          "--offset", [&s](const double& x) { s.offset = x; },
          "distance of an address from the street line")
      ->check(kFinite);
  AddSwitch(command, "inset-is-distance", s.insetIsDistance,
            "the inset is a distance in --inset-units, not a percentage");
  command
      .add_option_function<int>(
          "--inset-units", [&s](const int& n) { s.insetUnits = n; },
          "unit of a distance inset: " + std::string(kUnitCodes))
      ->check(kKnownUnit);
  command
      .add_option_function<int>(
          "--offset-units", [&s](const int& n) { s.offsetUnits = n; },
          "unit of the offset: " + std::string(kUnitCodes))
      ->check(kKnownUnit);
}

// Only registers what a run reads. The caller adds its outputs and then calls Check, as RunMap
// does. The region table and dictionary are passed on even when not given.
void GuardSources(const CommonOptions& options, PathGuard* guard) {
  guard->Source(options.table, "the street table");
  guard->Source(options.regions, "the region table");
  guard->Read(options.dictionary, "the dictionary");
}

// Loads with the options as parsed, so call it after parsing. Warnings go to standard error, which
// keeps them out of the answers that serve writes to standard output.
std::unique_ptr<geocoder::Locator> OpenLocator(const CommonOptions& options) {
  auto locator = std::make_unique<geocoder::Locator>(options.MakeSources(), options.settings);
  for (const std::string& warning : locator->warnings()) {
    std::cerr << "geofind: warning: " << warning << '\n';
  }
  return locator;
}

}  // namespace geofind
