// Scenarios registered from their own files under bench/, beside the
// built-in ones of Scenarios.cpp. A file adds one with a line at namespace
// scope:
//
//   FIND_BENCH_SCENARIO(longStreet, "long street address", MakeLongStreetRun);
//
// where MakeLongStreetRun(World&) returns a ScenarioRun (or null when the
// scenario does not apply to that world); the file joins geofind-bench's
// sources in bench/CMakeLists.txt. For every city size geofind-bench makes
// one run per scenario, checks it, times it as "<name>/<size>" and prints
// it in the report after the built-in scenarios, in the order of their
// names.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace bench {

class World;

// One scenario on one world.
class ScenarioRun {
 public:
  virtual ~ScenarioRun() = default;
  // Runs every query once; empty when each has the outcome the scenario is
  // named for, else the first failure.
  virtual std::string Check() = 0;
  // The timed loop: one find (or whatever the scenario counts) per
  // iteration.
  virtual void Time(benchmark::State& state) = 0;
};

using ScenarioMaker = std::unique_ptr<ScenarioRun> (*)(World& world);

struct RegisteredScenario {
  std::string name;  // as the report prints it
  ScenarioMaker make;
};

// Adds a scenario; returns true so that it can initialise a static.
bool AddScenario(const char* name, ScenarioMaker make);
// Every added scenario, in the order of addition.
const std::vector<RegisteredScenario>& RegisteredScenarios();

}  // namespace bench

#define FIND_BENCH_SCENARIO(id, name, make) \
  static const bool id##ScenarioAdded = ::bench::AddScenario(name, make)
