// geofind batch --resume: what an interrupted batch left in its partial
// file, checked against the input, so that the batch goes on from the first
// row the partial file lacks and ends with the output of a batch that was
// never interrupted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "geofind/cli/BatchPipeline.h"
#include "geofind/cli/CsvReader.h"

namespace geofind {

struct ResumePoint {
  uint64_t rows = 0, found = 0, bad = 0;
  uint64_t bytes = 0;  // the header and the whole rows; a torn last row is not counted
  // The last few rows: their input records (raw, as read) and the lines the
  // partial file holds for them, to be found again (CheckPartialTail).
  std::string lastInputs, lastOutputs;
};

// Reads the partial file at `partialPath`. Its first line must be
// `headerLine`; each whole row in it must carry the input fields of the next
// row of `input` (which stands after its header), and `input` is moved past
// them. `onRow` (when set) gets each row's outcome as the file holds it.
// Throws geocoder::Error naming the file and the row when the partial file
// is missing, of another input or damaged.
ResumePoint ReadPartial(const std::string& partialPath, const std::string& headerLine,
                        std::size_t width, CsvReader& input, const std::string& inputName,
                        const std::function<void(const BatchRowResult&)>& onRow);

// Finds the last rows of `point` again with `locator` and `config` (its
// columns, on one thread) and throws geocoder::Error naming the partial file
// when they come out otherwise than the file holds them: a partial file of
// other tables or options.
void CheckPartialTail(const ResumePoint& point, const std::string& partialPath,
                      geocoder::Locator& locator, const std::vector<std::string>& header,
                      const BatchConfig& config, char delimiter = ',');

}  // namespace geofind
