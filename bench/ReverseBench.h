// The reverse geocoding scenario of geofind-bench: points beside the
// streets of a town of its own, looked up by the session's reverse lookup,
// and beside it a hand-written floor (a uniform grid of segment boxes in
// plain arrays, the nearest piece and a linear interpolation of its range),
// so that the report shows what the lookup costs over the least it could.
//
// The town is a grid of 100 m blocks that grows in area with its size, so
// that every size has streets as dense as a real town's; the synthetic city
// of the other scenarios keeps its area and packs its streets ever closer
// (10 m apart at 1M segments), where a point has dozens of streets within
// reach and the cost of a lookup would measure the density, not the size.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cstdint>

namespace bench {

extern const char* const kReverseName;
extern const char* const kReverseFloorName;

class ReverseWorld {
 public:
  // A town of about `segments` segments, the same for the same seed.
  ReverseWorld(uint32_t segments, uint64_t seed);
  ~ReverseWorld();
  ReverseWorld(const ReverseWorld&) = delete;
  ReverseWorld& operator=(const ReverseWorld&) = delete;

  // Looks up every query once with both and checks that each lands on a
  // street no farther than the query was put from its own; false, with the
  // first failure in *error, otherwise.
  bool Check(std::string* error);
  // Registers "reverse/<size>" and "reverse floor/<size>".
  void Register(const std::string& sizeName);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// The lookups per second of both at every size, their ratio, and the growth
// of the cost per lookup from the first size to the last.
void PrintReverseReport(
    const std::function<double(const std::string& name, const std::string& size)>& secondsPer,
    const std::vector<std::string>& sizes);

}  // namespace bench
