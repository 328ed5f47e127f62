// Fault injection for tests: makes chosen calls of host and platform
// operations refuse, so that every failure path can be walked. Operations
// ask ShouldFail(name) once per call; with no plan set they always succeed
// and the check costs one relaxed atomic load.
#pragma once

namespace fault {

// Called by an injectable operation at its start; true means "refuse this
// call". `operation` is the operation's name as written in the interface
// ("CreateRowRef", "FetchRow", "StringToAlltype", "GeoObject::Create"...).
bool ShouldFail(const char* operation);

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
