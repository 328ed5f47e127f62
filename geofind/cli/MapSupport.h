// What the map command and batch --map need to hand a geocoding session's
// finds to the drawing library.
#pragma once

#include <memory>
#include <string>

#include "geofind/session/Locator.h"
#include "geofind/cli/AtomicOutput.h"
#include "geofind/mapview/BatchMap.h"
#include "geofind/mapview/MapTypes.h"
#include "geofind/mapview/SceneBuilder.h"
#include "geofind/cli/BatchPipeline.h"

namespace geofind {

// How the layer's real coordinates measure on the ground.
mapview::MapCrs MapCrsOf(const GisCrs& crs);

// The drawing's view of a loaded layer, whose names are in `nameColumn`.
mapview::TableView TableViewOf(const gis::LoadedLayer& layer, uint32_t nameColumn);

// The outcome of `result`, found for `text` (as typed) and `region`.
mapview::FindOutcome OutcomeOf(geocoder::Locator& locator, const geocoder::FindResult& result,
                               const std::string& text, const std::string& region);

// `content` written beside `path`, not yet in its place (Commit puts it
// there); throws geocoder::Error naming the file.
std::unique_ptr<AtomicOutput> WriteUncommitted(const std::string& path,
                                               const std::string& content);
// Writes `content` to `path` whole; throws geocoder::Error naming the file.
void WriteTextFile(const std::string& path, const std::string& content);

// Collects the results of a batch and writes their page at the end.
class BatchMapOutput {
 public:
  BatchMapOutput(const geocoder::Locator& locator, std::string path, std::string title);
  void Add(const BatchRowResult& row);
  // The page, written beside its path but not yet in its place. Throws
  // geocoder::Error when the file cannot be written.
  std::unique_ptr<AtomicOutput> Write() const;

 private:
  mapview::BatchMap map_;
  std::string path_;
  std::string title_;
};

}  // namespace geofind
