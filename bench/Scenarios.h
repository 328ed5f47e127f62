// The benchmark scenarios on one synthetic city: the tables and Find
// objects they search, the check that each scenario's queries give the
// outcome it is named for, and their registration with Google Benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/Floor.h"
#include "bench/ScenarioRegistry.h"
#include "bench/SyntheticCity.h"
#include "find/FindObject.h"
#include "memhost/MemTable.h"

namespace bench {

// Scenario names as the report prints them, in report order.
extern const char* const kScenarioNames[];
extern const std::size_t kScenarioCount;
extern const char* const kFloorName;
// The queries of the address-by-region scenario on the street table
// without the refining table: what they cost before refinement, so that
// the report can tell what the refinement adds. Not a scenario: without
// regions these finds end ambiguous.
extern const char* const kUnrefinedName;

// One city at one size with everything the scenarios need. Loads the city's
// dictionary into the process (FindObject::Init) from a file in `workDir`.
class World {
 public:
  // Queries per set: enough that cycling through them touches rows all
  // over the table rather than a few that stay in cache.
  static constexpr uint32_t kQueriesPerSet = 20000;

  World(uint32_t segments, uint64_t seed, const std::string& workDir,
        uint32_t queriesPerSet = kQueriesPerSet);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Runs every query of every scenario once and checks its outcome; false,
  // with the first failure in *error, when any query fails its check.
  bool Check(std::string* error);

  // Registers one benchmark per scenario and the floor, named
  // "<scenario>/<size>", the size as asked for (SizeName).
  void Register();

  uint32_t segments() const { return segments_; }
  // Heap bytes of the street table per segment, with its key order built,
  // and the bytes of its vertices per segment.
  // Runs every exact query once more (after Check) and gives, per find,
  // the calls to the platform allocator and what `heapAllocations` counts
  // (the thread's heap allocations; null: not counted, 0 given).
  void CountExactAllocations(std::size_t (*heapAllocations)(), double* fallocCalls,
                             double* heapCalls);
  double tableBytesPerSegment() const { return tableBytesPerSegment_; }
  double vertexBytesPerSegment() const { return vertexBytesPerSegment_; }
  const city::City& city() const { return city_; }
  // The city's tables (streets with the long street, districts, places)
  // and the folder of generated files, for registered scenarios.
  MemTable* streets() const { return streets_.get(); }
  MemTable* districts() const { return districts_.get(); }
  MemTable* places() const { return places_.get(); }
  const std::string& workDir() const { return workDir_; }
  // Names of the registered scenarios this world has runs for, in report
  // order.
  std::vector<std::string> registeredNames() const;

 private:
  uint32_t segments_;
  city::City city_;
  std::unique_ptr<MemTable> streets_, districts_, places_;
  std::unique_ptr<city::Floor> floor_;
  // a, b, c, d, e, f, g, then b's street table without regions; h uses
  // the first.
  std::vector<std::unique_ptr<FindObject>> finds_;
  double tableBytesPerSegment_ = 0.0;
  double vertexBytesPerSegment_ = 0.0;
  std::string dictionaryPath_;
  std::string workDir_;
  std::string sizeName_;  // of the size asked for, as benchmark names carry it
  // The registered scenarios' runs on this world, by name.
  std::vector<std::pair<std::string, std::unique_ptr<ScenarioRun>>> runs_;
};

// Runs `find` on `query`'s text and region; what Find returns.
bool RunQuery(FindObject* find, const city::Query& query);

// Times finds of `queries` in turn, one per iteration.
void TimeFinds(benchmark::State& state, FindObject* find, const std::vector<city::Query>* queries);

}  // namespace bench
