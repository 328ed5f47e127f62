/*
 * Geocodes a batch of rows on several threads and stores the results in columns with one entry per
 * row. Every thread gets a Locator of its own from `share` and claims chunks of rows from a common
 * counter until none are left or a stop is set. The calling thread works too, and it alone runs
 * `sharesDone` and `keepGoing`. A row refused with geocoder::Error is counted and the batch goes
 * on; another exception stops the batch and is rethrown to the caller after the threads have
 * joined.
 */
#include "geofind/python/src/BatchGeocode.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <variant>

#include "memhost/MemTable.h"

namespace geofind_py {
namespace {

// Rows taken at a time: large enough that the shared counter is no
// bottleneck, small enough that threads finish close together.
constexpr std::size_t kChunkRows = 64;
// The shortest time between two calls of keepGoing. The clock is read between chunks, so a slow
// chunk makes the gap longer.
constexpr auto kPollInterval = std::chrono::milliseconds(100);

// The text of the matched row's name column. Reads the table directly (its
// readers are const) and falls back on the row's copied fields when the
// column does not hold text.
std::string RowName(const geocoder::Locator& locator, const geocoder::RowData& row,
                    uint32_t nameColumn) {
  const char* text = locator.table().table->GetText(row.rowIndex, nameColumn);
  if (text != nullptr) return text;
  // `fields` leaves out column 0, so column 3 is fields[2]. Column 0 and columns past the end give
  // empty text.
  if (nameColumn == 0 || nameColumn > row.fields.size()) return std::string();
  const geocoder::FieldValue& value = row.fields[nameColumn - 1].second;
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  return std::string();
}

// Writes to entry i of the columns and nowhere else. As a row belongs to one thread, this needs no
// lock, provided the columns are not resized while threads run.
void StoreRow(const geocoder::Locator& locator, const geocoder::FindResult& result,
              uint32_t nameColumn, std::size_t i, BatchColumns& out) {
  out.found[i] = result.found ? 1 : 0;
  out.code[i] = result.code;
  out.nameResult[i] = result.nameResult;
  out.locationResult[i] = result.locationResult;
  out.regionResult[i] = result.regionResult;
  out.reason[i] = result.reason;
  // Without a point the entries keep the NaN set by the constructor, which cannot be mistaken for
  // a coordinate of 0.
  if (result.point) {
    out.x[i] = result.point->x;
    out.y[i] = result.point->y;
  }
  if (result.lonlat) {
    out.lon[i] = result.lonlat->x;
    out.lat[i] = result.lonlat->y;
  }
  if (result.row) {
    out.hasRow[i] = 1;
    out.fid[i] = result.row->fid;
    out.name[i] = RowName(locator, *result.row, nameColumn);
  }
  if (result.typed) {
    out.street[i] = result.typed->text;
    out.number[i] = result.typed->numberText;
    out.place[i] = result.typed->place;
    out.postcode[i] = result.typed->postcode;
    out.unit[i] = result.typed->unit;
    std::string corrections;
    for (const geocoder::Correction& c : result.corrections) {
      if (!corrections.empty()) corrections += "; ";
      corrections += geocoder::CorrectionCell(c);
    }
    out.corrections[i] = std::move(corrections);
  }
  out.guess[i] = result.guess ? 1 : 0;
  if (result.found) out.source[i] = geocoder::SourceCell(result.source, result.close);
  out.precision[i] = std::string(geocoder::NameOf(result.precision));
}

}  // namespace

// The starting values are also the final ones for rows that StoreRow does not reach: those Find
// refuses and those left over after a stop. They read as not found, with NaN coordinates and empty
// texts.
BatchColumns::BatchColumns(std::size_t rows)
    : found(rows, 0),
      code(rows, 0),
      nameResult(rows, 0),
      locationResult(rows, 0),
      regionResult(rows, 0),
      x(rows, std::numeric_limits<double>::quiet_NaN()),
      y(rows, std::numeric_limits<double>::quiet_NaN()),
      lon(rows, std::numeric_limits<double>::quiet_NaN()),
      lat(rows, std::numeric_limits<double>::quiet_NaN()),
      fid(rows, 0),
      hasRow(rows, 0),
      name(rows),
      street(rows),
      number(rows),
      place(rows),
      postcode(rows),
      unit(rows),
      corrections(rows),
      guess(rows, 0),
      source(rows),
      precision(rows),
      reason(rows) {}

// `out` must have been built for as many rows as `input.texts` holds, and `input.regions`, if
// given, must be as long. When keepGoing returns false the function returns normally, with the
// rows not yet taken still at their starting values.
void GeocodeRows(std::size_t threads,
                 const std::function<std::unique_ptr<geocoder::Locator>()>& share,
                 const std::function<void()>& sharesDone, const BatchInput& input,
                 BatchColumns& out, const std::function<bool()>& keepGoing) {
  const std::size_t rows = input.texts->size();
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex failureMutex;
  std::exception_ptr failure;
  // Keeps the first exception and drops later ones. Setting `stop` lets the other threads finish
  // the chunk they are in and then leave. It may be called with shareMutex held, so code holding
  // failureMutex must not take shareMutex.
  auto fail = [&](std::exception_ptr error) {
    std::lock_guard<std::mutex> lock(failureMutex);
    if (!failure) failure = error;
    stop = true;
  };

  // The shares are made one at a time; the calling thread waits for all of
  // them before it reports them done and starts its own rows.
  std::mutex shareMutex;
  std::condition_variable sharesReady;
  std::size_t sharesMade = 0;
  std::size_t started = 1;  // threads running `work`, the calling one included
  auto makeShare = [&]() {
    std::unique_ptr<geocoder::Locator> own;
    {
      std::lock_guard<std::mutex> lock(shareMutex);
      try {
        own = share();
      } catch (...) {
        fail(std::current_exception());
      }
      // Counted after a failure as well; otherwise the calling thread would wait for this share
      // forever.
      ++sharesMade;
    }
    sharesReady.notify_all();
    return own;
  };

  auto work = [&](bool polls) {
    const std::unique_ptr<geocoder::Locator> own = makeShare();
    if (polls) {
      std::unique_lock<std::mutex> lock(shareMutex);
      // `started` is final here, since the calling thread enters `work` after its loop of thread
      // starts. If 4 threads are asked for and the third helper cannot be created, it is 3 and the
      // wait ends at three shares.
      sharesReady.wait(lock, [&] { return sharesMade == started; });
      lock.unlock();
      sharesDone();
    }
    // The failure is already recorded by makeShare, so the thread just ends.
    if (!own) return;
    auto lastPoll = std::chrono::steady_clock::now();
    try {
      geocoder::Locator& locator = *own;
      geocoder::FindRequest request;
      request.restart = true;
      request.drainCandidates = false;
      request.drainForReason = true;
      request.region = std::string();
      while (!stop.load(std::memory_order_relaxed)) {
        // Each call hands out a different range: 150 rows give 0-63, 64-127 and 128-149, and the
        // next call gets 192 and ends the loop. Relaxed order is enough, as the results are read
        // after join.
        const std::size_t begin = next.fetch_add(kChunkRows, std::memory_order_relaxed);
        if (begin >= rows) break;
        const std::size_t end = std::min(rows, begin + kChunkRows);
        for (std::size_t i = begin; i < end; ++i) {
          request.text = (*input.texts)[i];
          if (input.regions != nullptr) request.region = (*input.regions)[i];
          try {
            StoreRow(locator, locator.Find(request), input.nameColumn, i, out);
          } catch (const geocoder::Error& e) {
            std::lock_guard<std::mutex> lock(failureMutex);
            // Threads meet refusals in no fixed order, so the lowest row wins: row 70 refused
            // before row 5 still ends with row 5 and its message. The test for zero is needed
            // because firstRefusedRow means nothing before the first refusal.
            if (out.refusedRows == 0 || i < out.firstRefusedRow) {
              out.firstRefusedRow = i;
              out.firstRefusal = e.what();
            }
            ++out.refusedRows;
          }
        }
        if (polls && std::chrono::steady_clock::now() - lastPoll >= kPollInterval) {
          lastPoll = std::chrono::steady_clock::now();
          if (!keepGoing()) stop = true;
        }
      }
    } catch (...) {
      fail(std::current_exception());
    }
  };

  std::vector<std::thread> others;
  try {
    // 0 threads are treated like 1: no helpers, and the calling thread does the work.
    others.reserve(threads > 0 ? threads - 1 : 0);
    for (std::size_t t = 1; t < threads; ++t) {
      others.emplace_back(work, false);
      std::lock_guard<std::mutex> lock(shareMutex);
      // Reached after the thread exists, so one that could not be created is not waited for.
      ++started;
    }
  } catch (...) {
    // Could not start every thread: the ones running and this one finish.
  }
  work(true);
  for (std::thread& thread : others) thread.join();
  // Rethrown after the joins, because the threads use this function's local variables by
  // reference.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace geofind_py
