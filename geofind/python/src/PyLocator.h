// The Python face of geocoder::Locator. One lock guards the Locator, so that
// Python threads sharing one object take turns instead of corrupting it;
// the lock is only ever taken with the interpreter lock released, so the two
// cannot deadlock. A parallel geocode runs on shared copies (Locator::Share)
// and holds the lock only while it makes them. Process-wide, finds exclude
// loading and dropping Locators (geofind/python/src/SessionLock.h).
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "geofind/session/Locator.h"

namespace geofind_py {

namespace py = pybind11;

class PyLocator {
 public:
  // `sources` and `settings` are the keyword dictionaries the Python
  // Locator collects; unknown keys raise ValueError. Throws geocoder::Error.
  PyLocator(const py::dict& sources, const py::dict& settings);
  explicit PyLocator(std::unique_ptr<geocoder::Locator> locator, uint32_t nameColumn);
  // Called with the interpreter lock held; waits (without it) for running
  // finds of other threads before the Locator goes.
  ~PyLocator();
  PyLocator(const PyLocator&) = delete;
  PyLocator& operator=(const PyLocator&) = delete;

  void Apply(const py::dict& settings);
  py::dict Settings();
  bool HasAddressColumns();
  bool HasRegionTable();

  // A dict of the result fields. `text` or `region` None: that buffer
  // stays as it is.
  py::dict Find(const py::object& text, const py::object& region, bool restart, bool drain);
  py::object NextCandidate();
  py::list DrainCandidates();
  py::tuple Normalize(const py::object& text);

  // The address at (x, y) as a dict of the result fields; `options` holds
  // lonlat, max_distance, address_distance and candidates.
  py::dict Reverse(double x, double y, const py::dict& options);
  // The same for arrays of points, as column arrays (numpy) and lists.
  py::dict ReverseMany(const py::object& xs, const py::object& ys, const py::dict& options);

  // A new PyLocator over the same tables with the current settings.
  std::unique_ptr<PyLocator> Share();

  // Column arrays of the batch outcome (numpy) and the matched names.
  py::dict Geocode(const py::list& texts, const py::object& regions, const py::object& threads);

  // Source, layer, CRS, row count and column names of a loaded table.
  py::dict TableInfo();
  py::object RegionsInfo();
  // Every warning of the load, one line each.
  py::list Warnings();

 private:
  std::unique_ptr<geocoder::Locator> locator_;
  uint32_t nameColumn_ = 1;
  std::mutex mutex_;
};

}  // namespace geofind_py
