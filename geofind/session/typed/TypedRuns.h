// The Find object as the typed front end's stages run it: one run is one
// literal find of a street name, with a number where the text had it, in
// the region text set. The Find object holds the state of the last run
// (its candidates, its row), so the stages count the runs to know whether
// the answer's run is still the one it holds.
#pragma once

#include <optional>
#include <string>

#include "geofind/session/Locator.h"

namespace geocoder {

class TypedRuns {
 public:
  virtual ~TypedRuns() = default;
  // A literal find of `name` with `number` (unset: the name alone) in Region().
  virtual FindResult Run(const std::string& name, std::optional<int> number) = 0;
  // The runs so far; the last one's state is the Find object's.
  virtual int Count() const = 0;
  // The offset from the street line the runs place with, in the table's units.
  virtual double Offset() const = 0;
  virtual void SetOffset(double offset) = 0;

  const std::string& Region() const { return region_; }
  void SetRegion(std::string region) { region_ = std::move(region); }

 private:
  std::string region_;
};

}  // namespace geocoder
