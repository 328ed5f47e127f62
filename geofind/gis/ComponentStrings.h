// The component's user-visible strings (its section keywords, its column
// names), read from its resource library the way the component reads them,
// so that the session's checks and messages agree with the component
// without reaching into it.
#pragma once

#include <string>

namespace gis {

// String `number` of the resource library beside the loaded component
// library (beside the executable when the component is linked into it), or
// empty when the library or the string cannot be had. Thread-safe.
std::string ComponentString(int number);

}  // namespace gis
