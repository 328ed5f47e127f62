#include "geofind/gis/ComponentStrings.h"

#include <cstring>
#include <mutex>

#include "host/ResourceDLL.h"
#include "host/Win32.h"

namespace gis {

namespace {

// The text the platform's resource object gives for a string it cannot have.
constexpr const char* kNoResourceText = "The string resource could not be accessed";

// The resource library "FindRes.dll" in the folder of "Find.dll", as the
// component's process entry names it. Where the component is linked into the
// executable, the null module handle names the executable, whose folder
// serves instead, as it does for the component.
cResourceDLL* Resources() {
  static cResourceDLL resources;
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    char path[MAX_PATH] = "";
    char drive[_MAX_DRIVE] = "";
    char dir[_MAX_DIR] = "";
    char resourcePath[_MAX_DRIVE + _MAX_DIR + sizeof "/FindRes.dll"] = "";
    GetModuleFileNameA(GetModuleHandleA("Find.dll"), path, MAX_PATH);
    path[MAX_PATH - 1] = '\0';
    _splitpath(path, drive, dir, nullptr, nullptr);
    _makepath(resourcePath, drive, dir, "FindRes", "dll");
    try {
      resources.SetLibraryPath(resourcePath);
      ready = true;
    } catch (cResourceDLL::eLoadError) {
    }
  });
  return ready ? &resources : nullptr;
}

}  // namespace

std::string ComponentString(int number) {
  cResourceDLL* resources = Resources();
  if (resources == nullptr) return {};
  const char* text = resources->GetString(number);
  if (text == nullptr || std::strcmp(text, kNoResourceText) == 0) return {};
  return text;
}

}  // namespace gis
