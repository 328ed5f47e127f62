/*
 * Turns the options that searching commands share into an open Locator. The Add functions only
 * register: they tie each option to a field of the caller's CommonOptions, or to a callback that
 * writes into it, and the parser fills these in later. The CommonOptions must therefore stay
 * alive, at the same address, until parsing is over. GuardSources and OpenLocator read the filled
 * fields, so they belong after the parse. Blank numbers and columns are refused by validators
 * during the parse, while a malformed rename is found only when MakeSources builds the layers.
 */
#include "geofind/cli/CommonOptions.h"
#include "geofind/cli/OneLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace geofind {

CLI::Validator PositiveFiniteNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so "5km" leaves `end` on the k and is
        // refused. Writing !(value > 0) rather than value <= 0 also catches NaN, for which both
        // comparisons are false; "1e999" reads as infinity and fails isfinite.
        if (text.empty() || *end != '\0' || !(value > 0) || !std::isfinite(value)) {
          return "must be a positive number, not \"" + text + "\"";
        }
        return "";
      },
      "NUMBER > 0");
}

CLI::Validator NumberGiven() {
  // The option parser reads an empty or blank text as 0; a number option
  // given nothing is a mistake, not a request for 0.
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Only blankness is tested; whether the text is a number at all is left to the option's
        // own conversion to int or double.
        if (text.find_first_not_of(" \t\r\n\f\v") == std::string::npos) {
          return "needs a number, not an empty text";
        }
        return "";
      },
      "");
}

namespace {

gis::LayerOptions MakeLayer(const LayerArguments& arguments) {
  gis::LayerOptions layer;
  layer.layer = arguments.layer;
  layer.fields = arguments.fields;
  layer.integerFields = arguments.integerFields;
  layer.crs = arguments.crs;
  layer.resolution = arguments.resolution;
  for (const std::string& rename : arguments.renames) {
    // The first equals sign splits, so "A=B=C" renames A to "B=C", while "A", "=B" and "A=" are
    // refused.
    const std::size_t equals = rename.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == rename.size()) {
      throw geocoder::Error(geocoder::Error::Kind::kUsage,
                            "--rename " + rename + ": expected OLD=NEW");
    }
    layer.renames.emplace_back(rename.substr(0, equals), rename.substr(equals + 1));
  }
  return layer;
}

// The prefix must bring its own hyphen: "regions-" makes --regions-layer, an empty one makes
// --layer.
void AddLayerOptions(CLI::App& command, LayerArguments& layer, const std::string& prefix,
                     const std::string& what) {
  command.add_option("--" + prefix + "layer", layer.layer,
                     "layer of the " + what + " source (default: the first)");
  command
      .add_option("--" + prefix + "fields", layer.fields,
                  "attribute fields of the " + what + " to load, in this order (F1,F2,...)")
      ->delimiter(',');
  // No delimiter here, unlike the field lists: a comma in a rename stays part of the name.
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
      ->check(PositiveFiniteNumber());
}

// --NAME sets the setting on, --no-NAME off; neither leaves it as it is.
void AddSwitch(CLI::App& command, const std::string& name, geocoder::Settings& settings,
               const geocoder::SettingRow& row) {
  // The callbacks run during the parse, when this function has returned, so they hold the row's
  // address by value and refer to the caller's settings. The row has to live as long as the
  // command can be parsed.
  const geocoder::SettingRow* r = &row;
  command.add_flag_callback(
      "--" + name, [&settings, r] { r->request(settings, true); }, row.help);
  command
      .add_flag_callback(
          "--no-" + name, [&settings, r] { r->request(settings, false); }, "")
      ->group("");  // listed with its --NAME form only
}

// A column option that takes a field's name or its number (digits only).
void AddColumnOption(CLI::App& command, const std::string& flag, uint32_t& number,
                     std::string& name, const std::string& help) {
  command
      .add_option_function<std::string>(
          flag,
          [flag, &number, &name](const std::string& given) {
            // Nine digits at most keep the value at 999999999 or below, which fits uint32_t and
            // cannot make stoul throw. A longer run of digits is taken as a field name, and so is
            // "-1" or "2a".
            const bool digits = !given.empty() && given.size() <= 9 &&
                                std::all_of(given.begin(), given.end(), [](char c) {
                                  return c >= '0' && c <= '9';
                                });
            if (digits) {
              number = static_cast<uint32_t>(std::stoul(given));
              // A number empties the name, but a name leaves the number as it was, 1 by default. A
              // non-empty name is thus what tells that the field was given by name.
              name.clear();
            } else {
              name = given;
            }
          },
          help)
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            // Runs before the callback above sees the text, so a blank is never stored as a name.
            if (value.find_first_not_of(" \t") == std::string::npos) {
              return "needs a field name or number, not an empty text";
            }
            return "";
          },
          ""))
      ->type_name("NAME|N");
}

}  // namespace

geocoder::Sources CommonOptions::MakeSources() const {
  geocoder::Sources sources;
  sources.table = table;
  sources.tableLayer = MakeLayer(tableLayer);
  sources.nameColumn = nameColumn;
  sources.nameField = nameField;
  sources.regions = regions;
  sources.regionsLayer = MakeLayer(regionsLayer);
  sources.regionColumn = regionColumn;
  sources.regionField = regionField;
  sources.dictionary = dictionary;
  sources.skipInvalid = skipInvalid;
  sources.strict = strict;
  sources.addresses = addresses;
  sources.addressesLayer = MakeLayer(addressesLayer);
  sources.addressFields = addressFields;
  // The option is negative and the source's field positive, hence the inversion: without
  // --no-addresses this is true.
  sources.findAddresses = !noAddresses;
  return sources;
}

void AddTableOptions(CLI::App& command, CommonOptions& options) {
  command.add_option("--table", options.table, "table to search: any vector source GDAL reads")
      ->required();
  AddLayerOptions(command, options.tableLayer, "", "table");
  AddColumnOption(command, "--name-column", options.nameColumn, options.nameField,
                  "field of the names, by name or number (1 = first attribute field; see "
                  "geofind info; default 1)");
  command.add_option("--regions", options.regions, "region table to refine by (polygons)");
  AddLayerOptions(command, options.regionsLayer, "regions-", "region table");
  AddColumnOption(command, "--region-column", options.regionColumn, options.regionField,
                  "field of the region names, by name or number (default 1)");
  command.add_option("--dictionary", options.dictionary,
                     "abbreviation dictionary file (see data/dictionaries)");
  command.add_flag("--skip-invalid", options.skipInvalid,
                   "leave out (and count) features with a non-finite or far-off coordinate "
                   "rather than refuse the table");
  command.add_flag("--strict", options.strict,
                   "refuse the tables on any load warning (parts that do not join, lines of "
                   "zero length, numbers that are no numbers, ...)");
  command.add_option("--addresses", options.addresses,
                     "real address points (a point layer; default: the layer 'addresses' of a "
                     "GeoPackage --table)");
  // Address points get only a layer and a coordinate system, not the full set from
  // AddLayerOptions, so the other members of their LayerArguments keep their defaults, such as a
  // resolution of 0.
  command.add_option("--addresses-layer", options.addressesLayer.layer,
                     "layer of the address points (default: 'addresses' in a GeoPackage, else "
                     "the first)");
  command.add_option("--addresses-crs", options.addressesLayer.crs,
                     "coordinate system of the address points, assigned or overriding the file's");
  geocoder::AddressFields& fields = options.addressFields;
  command.add_option("--address-number-field", fields.number,
                     "field of the address points' house numbers (default NUMBER)");
  command.add_option("--address-street-field", fields.street,
                     "field of their street names (default STREET)");
  command.add_option("--address-place-field", fields.place,
                     "field of their places (default PLACE, else CITY)");
  command.add_option("--address-postcode-field", fields.postcode,
                     "field of their postcodes (default POSTCODE)");
  command.add_flag("--no-addresses", options.noAddresses,
                   "do not pick up the 'addresses' layer of a GeoPackage --table");
}

void AddSettingOptions(CLI::App& command, CommonOptions& options) {
  // The ranges are the session's to check (geofind/session/SettingsTable.h), once
  // the tables they depend on are loaded.
  geocoder::Settings& s = options.settings;
  for (const geocoder::SettingRow& row : geocoder::SettingRows()) {
    const geocoder::SettingRow* r = &row;
    const std::string flag = std::string("--") + row.flag;
    switch (row.kind) {
      // A switch takes no value, so it needs no NumberGiven check as the three kinds below do.
      case geocoder::SettingKind::kSwitch:
        AddSwitch(command, row.flag, s, row);
        break;
      case geocoder::SettingKind::kCount:
        command
            .add_option_function<int>(
                flag, [&s, r](const int& n) { r->request(s, n); }, row.help)
            ->check(NumberGiven());
        break;
      // Read as an int just like a count; only the help differs, with the list of codes and CODE
      // as the value's type.
      case geocoder::SettingKind::kUnit:
        command
            .add_option_function<int>(
                flag, [&s, r](const int& n) { r->request(s, n); },
                std::string(row.help) + ": " + geocoder::UnitCodeList())
            ->check(NumberGiven())
            ->type_name("CODE");
        break;
      case geocoder::SettingKind::kNumber:
        command
            .add_option_function<double>(
                flag, [&s, r](const double& x) { r->request(s, x); }, row.help)
            ->check(NumberGiven());
        break;
    }
  }
}

void AddSearchOptions(CLI::App& command, CommonOptions& options) {
  AddTableOptions(command, options);
  AddSettingOptions(command, options);
}

// `given` separates --region "" from no --region at all; the string alone is empty in both cases.
void AddRegionOption(CLI::App& command, std::string& region, bool& given) {
  command.add_option("--region", region, "region text to refine by")
      ->each([&given](const std::string&) { given = true; });
}

// Options left out are passed on too, as empty paths.
void GuardSources(const CommonOptions& options, PathGuard* guard) {
  guard->Source(options.table, "the street table");
  guard->Source(options.regions, "the region table");
  guard->Read(options.dictionary, "the dictionary");
  guard->Source(options.addresses, "the address points");
}

std::unique_ptr<geocoder::Locator> OpenLocator(const CommonOptions& options, SessionUse use) {
  // A bad --rename throws here, before the Locator is built. MakeSources does not set the three
  // flags of `use`, so they are added to its result and `options` stays unchanged.
  geocoder::Sources sources = options.MakeSources();
  sources.explainsMisses = use.explainsMisses;
  sources.reverse = use.reverse;
  sources.typedFinds = use.typedFinds;
  auto locator = std::make_unique<geocoder::Locator>(sources, options.settings,
                                                     geocoder::SettingNaming::kFlag);
  // Reached only when the constructor did not throw, so a session that fails to open prints no
  // warnings here.
  for (const std::string& warning : locator->warnings()) {
    std::cerr << "geofind: warning: " << OneLine(warning) << '\n';
  }
  return locator;
}

}  // namespace geofind
