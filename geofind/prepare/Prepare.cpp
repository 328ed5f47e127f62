/*
 * Runs the whole preparation in one pass and words its result. RunPrepare first refuses options
 * that clash, before any source is read or output written, then reads the sources, settles the
 * places, builds the ranges and writes the table and, if asked for, the report. The later steps
 * share one SourceData, which is partly moved from and partly emptied on the way, so their order
 * matters. Lines turns the counts carried back in the summary into text.
 */
#include "geofind/prepare/Prepare.h"

#include <cstdio>
#include <filesystem>

#include "geofind/session/UsableCores.h"
#include "geofind/prepare/RegionLookup.h"
#include "geofind/prepare/TableWriter.h"

namespace prepare {

namespace {

// Tells whether two paths lead to one file, however they are spelled. equivalent() settles it for
// files that exist, links included, but an output often does not exist yet; the paths are then
// compared after resolving as much of them as exists. A path that cannot be resolved counts as
// different.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  const auto ca = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const auto cb = std::filesystem::weakly_canonical(b, error);
  return !error && ca == cb;
}

// Compares a path to be written with every source path, so that writing cannot replace what is
// being read. Sources not given have an empty path and are skipped. `option` only names the
// culprit in the message.
void CheckWritten(const std::string& path, const char* option, const PrepareOptions& options) {
  std::vector<std::string> inputs = {options.sources.streets.path, options.sources.regions.path};
  for (const gis::LayerChoice& a : options.sources.addresses) inputs.push_back(a.path);
  for (const std::string& input : inputs) {
    if (!input.empty() && SameFile(path, input)) {
      throw SourceError(std::string(option) + " " + path + " names a source that is read");
    }
  }
}

// One source given twice would count each of its points twice.
void CheckAddressesOnce(const std::vector<gis::LayerChoice>& addresses) {
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      // Both must match: one file may be given several times with different layers.
      if (addresses[i].layer == addresses[j].layer &&
          SameFile(addresses[i].path, addresses[j].path)) {
        throw SourceError("--addresses " + addresses[i].path +
                          " is given twice (its points would be read twice)");
      }
    }
  }
}

std::string Count(uint64_t n, const char* what) { return std::to_string(n) + " " + what; }

}  // namespace

// The notes come first, then one line for each group of counts.
std::vector<std::string> PrepareSummary::Lines() const {
  const RangeCounts& c = counts;
  std::vector<std::string> lines = notes;
  lines.push_back("streets: " + Count(c.streetLines, "lines read") + ", " +
                  Count(c.unusableLines, "without name or length left out") + ", " +
                  Count(c.segments, "segments") + " (" +
                  Count(c.junctionCuts, "cuts at junctions") + ", " +
                  Count(c.regionCuts, "at region boundaries") + ", " +
                  Count(c.lengthCuts, "on long streets") + ", " +
                  Count(c.sequenceCuts, "cuts where the numbers change parity or direction") +
                  "), " + Count(c.segmentsWithNumbers, "with numbers"));
  lines.push_back("address points: " + Count(c.points, "read") + ", " +
                  Count(c.matched, "matched") +
                  "; not matched: " + Count(c.noNumber, "without a house number") + ", " +
                  Count(c.noStreetOfName, "without a street of their name") + ", " +
                  Count(c.tooFar, "too far from every street of their name"));
  lines.push_back("ranges: " + Count(c.otherParity, "points of the other parity left out") + ", " +
                  Count(c.outOfOrder, "numbers out of order") + ", " +
                  Count(c.overlapsTrimmed, "overlaps trimmed") + ", " +
                  Count(c.overlapsKept, "overlaps kept") + ", " +
                  Count(c.gapsFilled, "gaps between neighbouring ranges filled") + ", " +
                  Count(c.sidesMirrored, "empty sides given the other parity"));
  lines.push_back("numbering: " + Count(c.consecutiveStreets, "streets numbered consecutively") +
                  ", " + Count(c.mixedStreets, "mixed") + " (the others odd-even), " +
                  Count(c.loneSidesOriented, "one-number sides oriented by their neighbours"));
  // Without matched points the medians are 0, which would read as points standing on their
  // streets.
  if (offsets.points > 0) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "offset: the points stand %.1f m from their streets (median; right %.1f, left "
                  "%.1f), the table's default offset",
                  offsets.all, offsets.right, offsets.left);
    lines.emplace_back(text);
  }
  lines.push_back("places without a street: " + Count(c.placesChained, "linked") + " with " +
                  Count(c.placeLinks, "segments through their points"));
  lines.push_back("regions: " + std::to_string(regions) + " searched; places: " +
                  std::to_string(places) + " written");
  return lines;
}

PrepareSummary RunPrepare(const PrepareOptions& options) {
  if (options.output.empty()) throw SourceError("no output given (--output FILE.gpkg)");
  CheckWritten(options.output, "--output", options);
  // The report is written after the table, so with one path for both it would land on the finished
  // output.
  if (!options.report.empty()) {
    CheckWritten(options.report, "--report", options);
    if (SameFile(options.report, options.output)) {
      throw SourceError("--report " + options.report + " is the output");
    }
  }
  // Written as a negation so that NaN is refused too, which a plain `<= 0.0` would let through.
  if (!(options.rules.maxDistance > 0.0)) throw SourceError("--max-distance must be more than 0");
  CheckAddressesOnce(options.sources.addresses);
  gis::SourceOptions sources = options.sources;
  // 0 means the caller left the choice open; it is filled in on a copy, as the options are const.
  if (sources.osmium.threads == 0) sources.osmium.threads = geocoder::UsableCores();
  gis::SourceData data = gis::ReadSources(sources);
  PlaceOptions placeOptions;
  placeOptions.adminLevel = options.sources.adminLevel;
  placeOptions.country = data.country;
  // Boundaries and regions are moved out and must not be read from `data` afterwards. The points
  // are only lent, as the ranges, the table and the report still need them.
  PlaceSet places = BuildPlaces(std::move(data.boundaries), std::move(data.regions), data.points,
                                data.scale, placeOptions);
  const RegionLookup lookup(places.regions);
  // A null lookup means no regions: streets are then not cut at region boundaries and the
  // segments' region stays empty.
  PreparedTable table =
      BuildRanges(data.streets, data.points, places.regions.empty() ? nullptr : &lookup,
                  data.scale, options.rules);
  // The segments hold their own names and vertices, so the street lines can go before the writing
  // starts. clear() alone would keep the vector's own memory.
  data.streets.clear();
  data.streets.shrink_to_fit();
  // The table's outcomes match the points by position (outcome 5 belongs to point 5), so
  // `data.points` must keep its order and size up to the report.
  WriteTable(options.output, data.crsWkt, table, data.points, places);
  if (!options.report.empty()) WriteReport(options.report, table, data.points);
  PrepareSummary summary;
  summary.counts = table.counts;
  summary.offsets = table.offsets;
  summary.notes = std::move(data.notes);
  summary.notes.insert(summary.notes.end(), places.notes.begin(), places.notes.end());
  summary.regions = places.regions.size();
  summary.places = places.places.size();
  return summary;
}

}  // namespace prepare
