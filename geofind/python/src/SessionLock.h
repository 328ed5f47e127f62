// The abbreviation dictionary is one per process: loading a Locator with a
// dictionary replaces it, and dropping the last Locator of a dictionary
// frees it, while finds on every thread read it without a lock. Python may
// load or drop a Locator on one thread while another geocodes, so here
// finds and normalisations (shared) exclude loading and dropping Locators
// (exclusive), process-wide. Take none of these with the interpreter lock
// held by this thread unless said otherwise.
#pragma once

#include <memory>

#include "geofind/session/Locator.h"

namespace geofind_py {

// Held while the calling thread (and the worker threads it waits for) run
// finds. Nests.
class FindSection {
 public:
  FindSection();
  ~FindSection();
  FindSection(const FindSection&) = delete;
  FindSection& operator=(const FindSection&) = delete;
};

// Held while a Locator is loaded. Throws geocoder::Error (kUsage) when this
// thread is inside a FindSection (Python code run from a signal check in a
// geocode), which would otherwise wait for itself.
class LoadSection {
 public:
  LoadSection();
  ~LoadSection();
  LoadSection(const LoadSection&) = delete;
  LoadSection& operator=(const LoadSection&) = delete;
};

// True while this thread is inside a FindSection.
bool InFindSection();

// Destroys `locator` once no find runs. Inside a FindSection of this thread
// the destruction waits until that section ends. The interpreter lock may
// be held only inside a FindSection.
void DropLocator(std::unique_ptr<geocoder::Locator> locator);

}  // namespace geofind_py
