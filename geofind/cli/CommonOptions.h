// The options every searching command shares: where the tables come from
// (--table, --regions, --dictionary and their layer options) and one option
// per Find object setting. Bound once here so that find, batch, serve and
// map read them alike.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "geofind/session/Locator.h"
#include "geofind/cli/PathGuard.h"

namespace geofind {

struct LayerArguments {
  std::string layer;
  std::vector<std::string> fields;   // --fields F1,F2
  std::vector<std::string> renames;  // --rename OLD=NEW, repeatable
  std::vector<std::string> integerFields;
  std::string crs;
  double resolution = 0.0;
};

struct CommonOptions {
  std::string table;
  LayerArguments tableLayer;
  uint32_t nameColumn = 1;
  std::string nameField;  // --name-column NAME
  std::string regions;
  LayerArguments regionsLayer;
  uint32_t regionColumn = 1;
  std::string regionField;  // --region-column NAME
  std::string dictionary;
  bool skipInvalid = false;  // --skip-invalid
  bool strict = false;       // --strict
  std::string addresses;
  LayerArguments addressesLayer;
  geocoder::AddressFields addressFields;
  bool noAddresses = false;
  geocoder::Settings settings;

  // The sources the options name. Throws geocoder::Error (kUsage) for a
  // --rename that is not OLD=NEW.
  geocoder::Sources MakeSources() const;
};

// --table SOURCE (required), --layer, --name-column, --fields, --rename,
// --integer-fields, --crs, --resolution; the same for --regions with the
// prefix --regions- (and --region-column); --dictionary FILE; the address
// points: --addresses SOURCE, --addresses-layer, --addresses-crs,
// --address-number-field, --address-street-field, --address-place-field,
// --address-postcode-field, --no-addresses.
void AddTableOptions(CLI::App& command, CommonOptions& options);

// A number above 0 and finite, the whole text ("0", "inf", "" are not):
// the check of resolutions and distances given on the command line.
CLI::Validator PositiveFiniteNumber();

// Refuses an empty or blank value of a number option, which the option
// parser would otherwise read as 0.
CLI::Validator NumberGiven();

// One option per row of the settings table (geofind/session/SettingsTable.h):
// --FLAG VALUE, or --FLAG and --no-FLAG for a switch. Their ranges are
// checked when OpenLocator applies them.
void AddSettingOptions(CLI::App& command, CommonOptions& options);

// AddTableOptions and AddSettingOptions: what every searching command takes.
void AddSearchOptions(CLI::App& command, CommonOptions& options);

// --region TEXT, the region text to refine one search by; `given` turns true
// when the command line has it (an empty text included).
void AddRegionOption(CLI::App& command, std::string& region, bool& given);

// The files the sources name, as read paths of `guard`.
void GuardSources(const CommonOptions& options, PathGuard* guard);

// What a command will ask of its session, so that the indexes that needs
// are built at load, beside the rest.
struct SessionUse {
  // Reasons for many rows (batch): geocoder::Sources::explainsMisses.
  bool explainsMisses = false;
  // Reverse lookups: geocoder::Sources::reverse.
  bool reverse = false;
  // Typed finds (every command but the reverse-only ones):
  // geocoder::Sources::typedFinds.
  bool typedFinds = true;
};

// A session over the options' sources with their settings; prints the
// loader's warnings on standard error. Throws geocoder::Error.
std::unique_ptr<geocoder::Locator> OpenLocator(const CommonOptions& options,
                                               SessionUse use = SessionUse());

}  // namespace geofind
