/*
 * Rewrites a library path by its suffix alone and checks the size before writing, so a refused
 * call leaves the buffer untouched.
 */
#include "platform/DllName.h"

#include <cstring>

#include "host/TextUtil.h"

bool MapDllPath(const char* path, char* out, std::size_t size) {
  if (path == nullptr || out == nullptr || size == 0) return false;
  std::size_t length = std::strlen(path);
  const char* slash = std::strrchr(path, '/');
  std::size_t dirLength = slash != nullptr ? static_cast<std::size_t>(slash - path) + 1 : 0;
  // The length test also keeps path + length - 4 from pointing before the file name.
  bool dll = length >= dirLength + 4 && strniequ(path + length - 4, ".dll", 4);
  if (!dll) {
    if (length >= size) return false;
    std::memcpy(out, path, length + 1);
    return true;
  }
  std::size_t baseLength = length - 4 - dirLength;
  std::size_t needed = dirLength + 3 + baseLength + 3;  // "lib" ... ".so"
  // "d/a.dll" needs 2 + 3 + 1 + 3 = 9 characters, so size must be at least 10 for the NUL.
  if (needed >= size) return false;
  char* at = out;
  std::memcpy(at, path, dirLength);
  at += dirLength;
  std::memcpy(at, "lib", 3);
  at += 3;
  std::memcpy(at, path + dirLength, baseLength);
  at += baseLength;
  // The fourth byte is the NUL.
  std::memcpy(at, ".so", 4);
  return true;
}
