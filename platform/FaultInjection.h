// Fault injection for tests: makes chosen calls of host and platform
// operations refuse, so that every failure path can be walked. Operations
// ask ShouldFail(name) once per call; with no plan set they always succeed
// and the check, inline at the caller, costs one relaxed atomic load.
#pragma once

#include <atomic>

namespace fault {

namespace internal {
// Set by the first Reset or plan and never cleared: until then no call is
// counted or refused.
extern std::atomic<bool> engaged;
// ShouldFail once engaged: counts the call and looks up the plans.
bool ShouldFailEngaged(const char* operation);
}  // namespace internal

// Called by an injectable operation at its start; true means "refuse this
// call". `operation` is the operation's name as written in the interface
// ("CreateRowRef", "FetchRow", "StringToAlltype", "GeoObject::Create"...).
inline bool ShouldFail(const char* operation) {
  if (!internal::engaged.load(std::memory_order_relaxed)) return false;
  return internal::ShouldFailEngaged(operation);
}

// Refuse the n-th call (1 = the next) of `operation` from now on; with
// `andAfter` every later call too.
void FailNth(const char* operation, long n, bool andAfter = false);

// Refuse the n-th injectable call of any operation (a sweep over one run).
void FailAnyNth(long n);

// Calls of `operation` (or of all operations with null) since the last Reset.
long Calls(const char* operation);

// Number of refusals made since the last Reset.
long Refusals();

// Forget every plan and count.
void Reset();

}  // namespace fault
