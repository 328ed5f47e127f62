// Fault injection. The plans and counts sit behind one mutex; `engaged`
// lets an untouched process skip all of it with one relaxed load. Counting
// begins with the first Reset or plan, so a test can count the injectable
// calls of a run (Reset, run, Calls) before it sweeps over them.
//
// Nothing here allocates from falloc_, so injecting faults never changes the
// live-block counts that tests compare.
#include "platform/FaultInjection.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace fault {
namespace {

struct Plan {
  long target = 0;      // the call number (of this operation) that fails
  bool andAfter = false;
};

struct State {
  std::mutex mutex;
  std::map<std::string, long> calls;  // per operation, since Reset
  std::map<std::string, Plan> plans;
  long totalCalls = 0;
  long anyTarget = 0;  // 0: no sweep planned
  long refusals = 0;
};

// Never destroyed: an injectable call made during static destruction still
// finds it.
State& GetState() {
  static State* state = new State;
  return *state;
}

}  // namespace

namespace internal {

// On its own cache line: every injectable call reads it, and it must not
// share a line with counters that other threads write.
alignas(64) std::atomic<bool> engaged{false};

bool ShouldFailEngaged(const char* operation) {
  if (operation == nullptr) operation = "";
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  try {
    long call = ++state.calls[operation];
    long total = ++state.totalCalls;
    bool refuse = state.anyTarget > 0 && total == state.anyTarget;
    auto plan = state.plans.find(operation);
    if (plan != state.plans.end()) {
      const Plan& p = plan->second;
      if (call == p.target || (p.andAfter && call > p.target)) refuse = true;
    }
    if (refuse) ++state.refusals;
    return refuse;
  } catch (...) {
    return false;  // no memory for the books: let the call run
  }
}

}  // namespace internal

void FailNth(const char* operation, long n, bool andAfter) {
  if (operation == nullptr) return;
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  try {
    if (n <= 0) {
      state.plans.erase(operation);
    } else {
      Plan& plan = state.plans[operation];
      plan.target = state.calls[operation] + n;
      plan.andAfter = andAfter;
    }
  } catch (...) {
  }
  internal::engaged.store(true, std::memory_order_relaxed);
}

void FailAnyNth(long n) {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.anyTarget = n > 0 ? state.totalCalls + n : 0;
  internal::engaged.store(true, std::memory_order_relaxed);
}

long Calls(const char* operation) {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (operation == nullptr) return state.totalCalls;
  auto found = state.calls.find(operation);
  return found != state.calls.end() ? found->second : 0;
}

long Refusals() {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.refusals;
}

void Reset() {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.calls.clear();
  state.plans.clear();
  state.totalCalls = 0;
  state.anyTarget = 0;
  state.refusals = 0;
  internal::engaged.store(true, std::memory_order_relaxed);
}

}  // namespace fault
