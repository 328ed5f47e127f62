// Where there is no Windows loader a library "DIR/Name.dll" is the shared
// object "DIR/libName.so". Used by the resource loader and the module
// look-up of this platform layer only.
#pragma once

#include <cstddef>

// Writes the shared-object path for `path` into `out` of `size` bytes: a
// path ending in ".dll" (any case) becomes "DIR/libName.so", any other is
// copied as it is. False when `path` is null or the result does not fit.
bool MapDllPath(const char* path, char* out, std::size_t size);
