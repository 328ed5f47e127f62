// The Windows entry points used at module start-up, on top of the dynamic
// loader. A module handle is the loader's handle of the shared object; the
// handle of the executable is the one dlopen(null) gives.
#ifndef _WIN32

#include "host/Win32.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host/TextUtil.h"
#include "platform/DllName.h"

namespace {

struct ModuleSearch {
  const char* fileName;  // "libName.so"
  std::string path;      // full path of the match
};

int MatchModule(struct dl_phdr_info* info, std::size_t, void* context) {
  ModuleSearch* search = static_cast<ModuleSearch*>(context);
  const char* name = info->dlpi_name;
  if (name == nullptr || name[0] == '\0') return 0;
  const char* slash = std::strrchr(name, '/');
  const char* base = slash != nullptr ? slash + 1 : name;
  if (std::strcmp(base, search->fileName) != 0) return 0;
  try {
    search->path = name;
  } catch (...) {
    return 0;
  }
  return 1;  // found: stop the walk
}

// The main program's handle; it stays valid for the life of the process,
// so the reference dlopen takes is given back at once.
void* ExecutableHandle() {
  void* handle = dlopen(nullptr, RTLD_LAZY);
  if (handle != nullptr) dlclose(handle);
  return handle;
}

DWORD CopyOut(const char* text, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  std::size_t length = std::strlen(text);
  // As the system does, a cut path reports the whole buffer.
  const bool cut = length > size - 1;
  if (cut) length = size - 1;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return cut ? size : static_cast<DWORD>(length);
}

}  // namespace

HMODULE GetModuleHandleA(const char* name) {
  if (name == nullptr) return ExecutableHandle();
  // Only the file name counts, as the loader matches loaded modules.
  const char* slash = std::strrchr(name, '/');
  const char* base = slash != nullptr ? slash + 1 : name;
  char fileName[MAX_PATH + 8];
  if (!MapDllPath(base, fileName, sizeof fileName)) return nullptr;
  ModuleSearch search{fileName, std::string()};
  if (dl_iterate_phdr(MatchModule, &search) == 0) return nullptr;
  // RTLD_NOLOAD finds the object already loaded; the extra reference is
  // given back at once, as a Windows module handle holds none.
  void* handle = dlopen(search.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle;
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  struct link_map* map = nullptr;
  bool executable = module == nullptr || module == ExecutableHandle();
  if (!executable) {
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return 0;
    executable = map->l_name == nullptr || map->l_name[0] == '\0';
  }
  if (!executable) return CopyOut(map->l_name, buffer, size);
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return 0;
  path[length] = '\0';
  return CopyOut(path, buffer, size);
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  if (drive != nullptr) drive[0] = '\0';
  if (path == nullptr) path = "";
  const char* slash = std::strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  const char* dot = std::strrchr(base, '.');
  if (dot == nullptr) dot = base + std::strlen(base);
  // Copies [from, to) cut to `limit` bytes with its terminator.
  auto copyPart = [](char* target, const char* from, const char* to, std::size_t limit) {
    if (target == nullptr) return;
    std::size_t length = static_cast<std::size_t>(to - from);
    strcpyn(target, from, (length + 1 < limit ? length + 1 : limit));
  };
  copyPart(dir, path, base, _MAX_DIR);
  copyPart(fname, base, dot, _MAX_FNAME);
  copyPart(ext, dot, dot + std::strlen(dot), _MAX_EXT);
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname,
               const char* ext) {
  if (path == nullptr) return;
  std::string joined;
  try {
    if (drive != nullptr) joined += drive;
    if (dir != nullptr && dir[0] != '\0') {
      joined += dir;
      char last = joined.back();
      if (last != '/' && last != '\\') joined += '/';
    }
    if (fname != nullptr) joined += fname;
    if (ext != nullptr && ext[0] != '\0') {
      if (ext[0] != '.') joined += '.';
      joined += ext;
    }
  } catch (...) {
    path[0] = '\0';
    return;
  }
  strcpyn(path, joined.c_str(), MAX_PATH);
}

#endif  // _WIN32
