// Scenario "long street address": exact addresses on the one street of thousands
// of blocks (5,000 from 1M segments up), against the exact addresses on
// streets of five: what a name held by many rows costs.
#include <cstdio>
#include <memory>
#include <string>

#include "bench/ScenarioRegistry.h"
#include "bench/Scenarios.h"

namespace bench {
namespace {

class LongStreetRun final : public ScenarioRun {
 public:
  explicit LongStreetRun(World& world)
      : queries_(&world.city().queries.longStreet),
        find_(FindObject::Create(world.streets(), 1, nullptr, 0)) {}

  std::string Check() override {
    if (!find_) return "the Find object cannot be created";
    for (const city::Query& query : *queries_) {
      const bool found = RunQuery(find_.get(), query);
      if (!found || find_->GetResultCode() != 1) {
        char text[160];
        std::snprintf(text, sizeof text, "\"%s\": found %d, code %d", query.text.c_str(),
                      found ? 1 : 0, find_->GetResultCode());
        return text;
      }
    }
    return queries_->empty() ? "no queries" : "";
  }

  void Time(benchmark::State& state) override { TimeFinds(state, find_.get(), queries_); }

 private:
  const std::vector<city::Query>* queries_;
  std::unique_ptr<FindObject> find_;
};

std::unique_ptr<ScenarioRun> MakeLongStreetRun(World& world) {
  return std::make_unique<LongStreetRun>(world);
}

}  // namespace

FIND_BENCH_SCENARIO(longStreet, "long street address", MakeLongStreetRun);

}  // namespace bench
