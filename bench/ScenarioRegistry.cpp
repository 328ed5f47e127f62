#include "bench/ScenarioRegistry.h"

namespace bench {
namespace {

// Built on first use: scenarios are added during static initialisation, in
// whatever order the files' initialisers run.
std::vector<RegisteredScenario>& Registry() {
  static std::vector<RegisteredScenario> scenarios;
  return scenarios;
}

}  // namespace

bool AddScenario(const char* name, ScenarioMaker make) {
  Registry().push_back(RegisteredScenario{name, make});
  return true;
}

const std::vector<RegisteredScenario>& RegisteredScenarios() { return Registry(); }

}  // namespace bench
