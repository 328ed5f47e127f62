// Geocodes many texts on several threads, one Locator per thread, writing
// each row's outcome at its input position so the result keeps input order.
// No Python here: the caller releases the interpreter lock around the run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geofind/session/Locator.h"

namespace geofind_py {

// The outcome of every row, column by column (the batch tool's columns).
// x, y, lon, lat are NaN where there is nothing to report; fid and name are
// meaningful only where hasRow is set.
struct BatchColumns {
  std::vector<uint8_t> found;
  std::vector<int32_t> code, nameResult, locationResult, regionResult;
  std::vector<double> x, y, lon, lat;
  std::vector<int64_t> fid;
  std::vector<uint8_t> hasRow;
  std::vector<std::string> name;
  // What the typed front end read and corrected (empty with literal):
  // street searched, number as typed, place, postcode, unit, corrections
  // ("kind:before>after" joined by "; ").
  std::vector<std::string> street, number, place, postcode, unit, corrections;
  std::vector<uint8_t> guess;
  std::vector<std::string> source;  // "address point", "interpolated" or empty
  std::vector<std::string> precision;  // geofind/session/Precision.h's names; empty: none
  std::vector<std::string> reason;  // every row's, found or not
  // Rows the session refused (a text too long for the component, say): they
  // stay not found with code 0, and the run goes on. The first such row and
  // its message, for a warning.
  std::size_t refusedRows = 0;
  std::size_t firstRefusedRow = 0;
  std::string firstRefusal;

  explicit BatchColumns(std::size_t rows);
};

struct BatchInput {
  const std::vector<std::string>* texts = nullptr;
  const std::vector<std::string>* regions = nullptr;  // null: no region texts
  uint32_t nameColumn = 1;                            // of the matched row, for `name`
};

// Runs every row on `threads` threads (the calling thread is one of them),
// each with a Locator of its own that it gets from `share` on that thread,
// so that the objects a worker writes at every find come from its own heap
// and share no cache line with another worker's. `share` is called on one
// thread at a time; `sharesDone` on the calling thread once every share is
// made (or has failed), so that the caller can keep what the shares copy
// from unchanged until then. A row the session
// refuses with geocoder::Error is counted in `out` and skipped. `keepGoing`
// is called on the calling thread now and then between rows; when it
// returns false the run stops early and the rows not reached keep found =
// false. An exception from `share` or a worker stops the run and is
// rethrown here after every thread has ended.
void GeocodeRows(std::size_t threads,
                 const std::function<std::unique_ptr<geocoder::Locator>()>& share,
                 const std::function<void()>& sharesDone, const BatchInput& input,
                 BatchColumns& out, const std::function<bool()>& keepGoing);

}  // namespace geofind_py
