// The reverse geocoding scenario of geofind-bench: points beside the
// synthetic city's streets looked up by the session's reverse lookup, and
// beside it a hand-written floor (a uniform grid of segment boxes in plain
// arrays, the nearest piece and a linear interpolation of its range), so
// that the report shows what the lookup costs over the least it could.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/SyntheticCity.h"

namespace bench {

extern const char* const kReverseName;
extern const char* const kReverseFloorName;

class ReverseWorld {
 public:
  explicit ReverseWorld(const city::City& city);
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
