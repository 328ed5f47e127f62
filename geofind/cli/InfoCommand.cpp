// geofind info: what a source holds, so that a user can choose the layer,
// the name column and the options that make a table bind.
#include <cstdio>
#include <iostream>
#include <memory>

#include "geofind/session/Locator.h"
#include "geofind/session/ResultJson.h"
#include "geofind/gis/LayerLoader.h"
#include "geofind/gis/SourceInfo.h"
#include "geofind/cli/Commands.h"
#include "geofind/cli/CommonOptions.h"
#include "geofind/cli/OneLine.h"

namespace geofind {

namespace {

// The layer arguments have the same type as the one in CommonOptions, so RunInfo can hand them
// over whole and get the load options a search would use.
struct InfoOptions {
  std::string source;
  LayerArguments layer;
  bool json = false;
  bool noCheck = false;
};

// Loads each described layer the way find, batch and serve load a table,
// so that info refuses (one line naming file, layer and feature) what they
// refuse, and prints the warnings they print.
void CheckLayers(const InfoOptions& options, const geocoder::Sources& sources,
                 const gis::SourceSummary& summary) {
  for (const gis::LayerSummary& layer : summary.layers) {
    // Starts from the options made from the command line and replaces only the layer name, so
    // --fields, --rename and the others apply to one described layer after the other.
    gis::LayerOptions load = sources.tableLayer;
    load.layer = layer.name;
    try {
      // The loaded table is dropped at the end of each turn, so the check holds one layer in
      // memory at a time, however many the source has.
      const gis::LoadedLayer loaded = gis::LoadLayer(options.source, load);
      for (const std::string& warning : loaded.warnings) {
        // Warnings go to standard error, which keeps the --json output parseable, and through
        // OneLine, because they may quote text that holds a line break.
        std::cerr << "geofind: warning: " << OneLine(warning) << '\n';
      }
    } catch (const gis::LoadError& error) {
      // The first layer that is refused ends the check, and the layers after it are not tried.
      throw geocoder::SessionError(error);
    }
  }
}

// Every kind but the two named reads as cartesian, so LayerJson can call this without asking
// HasCrs() first, as PrintLayer does.
const char* KindName(const GisCrs& crs) {
  switch (crs.kind) {
    case eCoordKindProjected:
      return "projected";
    case eCoordKindGeographic:
      return "geographic";
    default:
      return "cartesian";
  }
}

// The keys print in the order they are set here, because ordered_json keeps insertion order.
// RunInfo adds "command" last.
nlohmann::ordered_json LayerJson(const gis::LayerSummary& layer) {
  nlohmann::ordered_json json;
  json["name"] = layer.name;
  json["geometryType"] = layer.geometryType;
  json["rows"] = layer.rows;
  nlohmann::ordered_json crs;
  crs["kind"] = KindName(layer.crs);
  crs["epsg"] = layer.crs.epsg;
  crs["name"] = layer.crs.name;
  json["crs"] = crs;
  // The order is minX, minY, maxX, maxY. A layer without an extent gets null instead of a missing
  // key, so a reader can rely on the key being there.
  json["extent"] =
      layer.hasExtent
          ? nlohmann::ordered_json::array({layer.minX, layer.minY, layer.maxX, layer.maxY})
          : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json columns = nlohmann::ordered_json::array();
  for (const gis::ColumnSummary& column : layer.columns) {
    // A braced list made only of pairs that start with a string becomes a JSON object, so each
    // column is pushed as one object and not as nested arrays.
    columns.push_back({{"number", column.number},
                       {"name", column.name},
                       {"type", column.type},
                       {"gdalType", column.gdalType}});
  }
  json["columns"] = columns;
  json["bindsAsAddressTable"] = layer.bindsAsAddressTable;
  // The problem and the suggestion are written whether or not the layer binds, unlike in
  // PrintLayer, which shows them only for a layer that does not.
  json["bindingProblem"] = layer.bindingProblem;
  json["suggestion"] = layer.suggestion;
  return json;
}

// A word of a command line as a POSIX shell reads it back.
std::string ShellWord(const std::string& word) {
  // Only characters that mean nothing to the shell pass unquoted. An empty word has to be quoted
  // as well, or it would vanish from the command line.
  if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789_-+.,/:=@%") == std::string::npos) {
    return word;
  }
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the word closes the string, adds an
  // escaped quote and opens the string again: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Builds the comma form that --fields and --integer-fields split again: the items a and b give
// a,b.
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

// A command that searches the layer as it stands: the options given to
// info (they shaped what it found), or the ones that make it bind, and a
// CRS where the layer has none but its extent can only be degrees.
std::string SearchCommand(const std::string& source, const gis::LayerSummary& layer,
                          bool manyLayers, const LayerArguments& given) {
  std::string command = "geofind find --table " + ShellWord(source);
  // The layer has to be named only when the source has more than one to choose from.
  if (manyLayers) command += " --layer " + ShellWord(layer.name);
  // The suggestion is option text made of several words, so it is appended as it is; ShellWord
  // would turn it into a single argument. It takes the place of the field options the user gave,
  // which did not make the layer bind.
  if (!layer.bindsAsAddressTable && !layer.suggestion.empty()) {
    command += " " + layer.suggestion;
  } else {
    if (!given.fields.empty()) command += " --fields " + ShellWord(Joined(given.fields));
    for (const std::string& rename : given.renames) command += " --rename " + ShellWord(rename);
    if (!given.integerFields.empty()) {
      command += " --integer-fields " + ShellWord(Joined(given.integerFields));
    }
  }
  // A CRS the user gave goes before the guess. The guess needs an extent within longitude and
  // latitude bounds that is wider than 0 and narrower than 5 units: x from 13.0 to 13.8 with y
  // from 52.3 to 52.7 gets EPSG:4326, while x from 0 to 40 does not, nor does a single point,
  // whose width is 0.
  if (!given.crs.empty()) {
    command += " --crs " + ShellWord(given.crs);
  } else if (!layer.crs.HasCrs() && layer.hasExtent && layer.minX >= -180 && layer.maxX <= 180 &&
             layer.minY >= -90 && layer.maxY <= 90 &&
             (layer.maxX - layer.minX) < 360 && (layer.maxX - layer.minX) > 0 &&
             (layer.maxX - layer.minX) < 5) {
    // Without a CRS, an extent of a few units within the lon/lat range is
    // most likely WGS 84 degrees; distances would be wrong without it.
    command += " --crs EPSG:4326";
  }
  // An address makes sense as the sample when the layer binds by itself or through the suggestion;
  // any other layer is searched by name.
  return command + (layer.bindsAsAddressTable || !layer.suggestion.empty() ? " \"12 Main Street\""
                                                                        : " \"a name\"");
}

void PrintLayer(const gis::LayerSummary& layer) {
  // The cast makes the argument match %lld whatever integer type the row count has.
  std::printf("layer %s: %s, %lld rows\n", layer.name.c_str(), layer.geometryType.c_str(),
              static_cast<long long>(layer.rows));
  if (layer.crs.HasCrs()) {
    std::printf("  crs: %s", layer.crs.name.empty() ? "(unnamed)" : layer.crs.name.c_str());
    // An EPSG code of 0 stands for no code and is left out, so a CRS may print with its name and
    // kind alone.
    if (layer.crs.epsg != 0) std::printf(" (EPSG:%u)", layer.crs.epsg);
    std::printf(", %s\n", KindName(layer.crs));
  } else {
    std::printf("  crs: none (Cartesian metres)\n");
  }
  if (layer.hasExtent) {
    // Nine significant digits: 123456.78912 prints as 123456.789.
    std::printf("  extent: %.9g %.9g .. %.9g %.9g\n", layer.minX, layer.minY, layer.maxX,
                layer.maxY);
  } else {
    std::printf("  extent: none (empty)\n");
  }
  std::printf("  columns (number, name, type code, GDAL type):\n");
  for (const gis::ColumnSummary& column : layer.columns) {
    // The widths only pad: a name longer than 24 characters pushes the rest of its line to the
    // right and is not cut.
    std::printf("    %3u  %-24s %2d  %s\n", column.number, column.name.c_str(), column.type,
                column.gdalType.c_str());
  }
  if (layer.bindsAsAddressTable) {
    std::printf("  binds as an address table (columns 2 to 5 are the ranges)\n");
  } else {
    std::printf("  does not bind as an address table: %s\n", layer.bindingProblem.c_str());
    // A layer may fail to bind without a known remedy; then only the problem is printed.
    if (!layer.suggestion.empty()) {
      std::printf("  to bind it, load with: %s\n", layer.suggestion.c_str());
    }
  }
}

// Describes the source, checks its layers, then prints in one of the two forms. Both return the
// found code; a source that cannot be read or is refused leaves as an exception.
int RunInfo(const InfoOptions& options) {
  CommonOptions common;  // only for turning the layer arguments into options
  common.table = options.source;
  common.tableLayer = options.layer;
  const geocoder::Sources sources = common.MakeSources();
  gis::SourceSummary summary;
  try {
    summary = gis::DescribeSource(options.source, sources.tableLayer);
  } catch (const gis::LoadError& error) {
    throw geocoder::SessionError(error);
  }
  // Comes before the first output, so a refused source leaves standard output empty. It loads the
  // layers in full, which --no-check saves on a large source.
  if (!options.noCheck) CheckLayers(options, sources, summary);
  if (options.json) {
    nlohmann::ordered_json json;
    json["source"] = summary.source;
    json["driver"] = summary.driver;
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    for (const gis::LayerSummary& layer : summary.layers) {
      nlohmann::ordered_json entry = LayerJson(layer);
      // Added here and not in LayerJson, because the command depends on the number of layers and
      // on the options given to info.
      entry["command"] = SearchCommand(summary.source, layer, summary.layers.size() > 1,
                                       options.layer);
      layers.push_back(std::move(entry));
    }
    json["layers"] = layers;
    std::cout << geocoder::JsonLine(json) << std::endl;
    return kExitFound;
  }
  std::printf("%s (%s), %zu layer%s\n", summary.source.c_str(), summary.driver.c_str(),
              summary.layers.size(), summary.layers.size() == 1 ? "" : "s");
  for (const gis::LayerSummary& layer : summary.layers) {
    PrintLayer(layer);
    std::printf("  search it with: %s\n",
                SearchCommand(summary.source, layer, summary.layers.size() > 1, options.layer)
                    .c_str());
  }
  return kExitFound;
}

}  // namespace

void AddInfoCommand(CLI::App& app) {
  // Shared with the callback, which runs after this function has returned.
  auto options = std::make_shared<InfoOptions>();
  CLI::App* command = app.add_subcommand(
      "info",
      "Describe a source: layers, CRS, extent, rows, columns with their numbers and type\n"
      "codes, and whether a layer binds as an address table (and how to make it)");
  command->add_option("source", options->source, "any vector source GDAL reads")->required();
  command->add_option("--layer", options->layer.layer, "describe only this layer");
  command->add_option("--fields", options->layer.fields, "fields to load, in this order")
      ->delimiter(',');
  // There is no delimiter here, unlike for the two field lists, so a comma in OLD=NEW stays part
  // of the name.
  command->add_option("--rename", options->layer.renames, "rename a field (OLD=NEW)");
  command
      ->add_option("--integer-fields", options->layer.integerFields,
                   "text fields to read as integers")
      ->delimiter(',');
  command->add_option("--crs", options->layer.crs, "coordinate system to assign");
  command->add_flag("--json", options->json, "print the description as JSON");
  command->add_flag("--no-check", options->noCheck,
                    "describe without loading the layers (no refusal of bad data, no warnings)");
  command->callback([options] { ExitWith(RunInfo(*options)); });
}

}  // namespace geofind
