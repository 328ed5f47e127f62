// String resources from the companion shared object. The library is opened
// on the first GetString after a path was handed over, once: a library that
// cannot be opened is not tried again until a new path is set. Windows has
// its own loader: see ResourceDLLWindows.cpp.
#ifndef _WIN32
#include "host/ResourceDLL.h"

#include <dlfcn.h>

#include <mutex>

#include "host/TextUtil.h"
#include "platform/DllName.h"

const char kNoResourceText[] = "The string resource could not be accessed";

namespace {

typedef const char* (*ResourceFunction)(int number);

// One lock for all resource objects: loads are rare and brief, and a
// per-object lock would need a member the object does not have.
std::mutex& LoadMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

}  // namespace

cResourceDLL::cResourceDLL() { libraryPath[0] = '\0'; }

cResourceDLL::~cResourceDLL() {
  if (handle_ != nullptr) dlclose(handle_);
}

const char* cResourceDLL::GetString(int number) {
  void* handle = nullptr;
  {
    std::lock_guard<std::mutex> lock(LoadMutex());
    if (!tried_) {
      tried_ = true;
      char mapped[sizeof libraryPath + 8];
      if (libraryPath[0] != '\0' && MapDllPath(libraryPath, mapped, sizeof mapped)) {
        handle_ = dlopen(mapped, RTLD_NOW | RTLD_LOCAL);
      }
    }
    handle = handle_;
  }
  if (handle == nullptr) return kNoResourceText;
  ResourceFunction serve = reinterpret_cast<ResourceFunction>(dlsym(handle, "vnGetResourceString"));
  if (serve == nullptr) return kNoResourceText;
  const char* text = serve(number);
  return text != nullptr ? text : kNoResourceText;
}

void cResourceDLL::SetLibraryPath(const char* path) {
  if (path == nullptr) throw eNoPath;
  std::lock_guard<std::mutex> lock(LoadMutex());
  strcpyn(libraryPath, path, sizeof libraryPath);
  // A new path is loaded afresh on the next request.
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  tried_ = false;
}

#endif  // _WIN32
