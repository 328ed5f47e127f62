// Process-wide state of the component and its start-up: the string-resource
// object, its registration, the dictionary pointer and the process entry.
//
// The resource object is the only global here with a destructor. It is
// defined first, so static initialisation has built it before the process
// entry registers it. The two pointers are constant-initialised and
// trivially destructible, so no shutdown order touches them.

#include "host/ResourceDLL.h"
#include "host/Win32.h"
#include "module/ModuleState.h"
#include "names/DictionaryBlock.h"

#ifndef WINAPI
#define WINAPI
#endif

namespace {
// Serves the component's user-visible strings from the resource library that
// lies beside the component library.
cResourceDLL resourceDLL;
}  // namespace

cResourceDLL* resourceRegistration = nullptr;
DictionaryBlock* dictionaryBlock = nullptr;

const char* ResourceString(int number) {
  if (resourceRegistration == nullptr) return kNoResourceText;
  return resourceRegistration->GetString(number);
}

// The library's process entry. Process attach stores where the string
// resources are: the resource library "FindRes.dll" in the folder of the
// component library, which is looked up by its fixed file name. (Linked into
// an executable, the component finds no such module; the null handle then
// names the executable, whose folder serves instead.) A refused path makes
// the library refuse to load. Every other reason does nothing: detach leaves
// the resource object to the runtime's teardown and the dictionary to
// FindObject::DeInit.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    char path[MAX_PATH] = "";
    char drive[_MAX_DRIVE] = "";
    char dir[_MAX_DIR] = "";
    GetModuleFileNameA(GetModuleHandleA("Find.dll"), path, MAX_PATH);
    _splitpath(path, drive, dir, nullptr, nullptr);
    _makepath(path, drive, dir, "FindRes", "dll");
    try {
      resourceDLL.SetLibraryPath(path);
    } catch (cResourceDLL::eLoadError) {
      return FALSE;
    }
    resourceRegistration = &resourceDLL;
  }
  return TRUE;
}

#ifndef _WIN32
namespace {
// Without a Windows loader nobody calls the process entry, so process attach
// runs here, at load time, as static initialisation of this file. It comes
// after the resource object in the file, so that object is already built. A
// refused attach cannot stop the load here; it leaves the registration unset
// and every string request gets the fixed fallback text.
struct ProcessAttach {
  ProcessAttach() { DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr); }
};
const ProcessAttach processAttach;
}  // namespace
#endif
