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
    // The joined path can be longer than the module's own, and the system's
    // _makepath writes it whole: its buffer holds the longest parts. (A path
    // too long for the resource object is cut there and fails to load.)
    char resourcePath[_MAX_DRIVE + _MAX_DIR + sizeof "/FindRes.dll"] = "";
    GetModuleFileNameA(GetModuleHandleA("Find.dll"), path, MAX_PATH);
    path[MAX_PATH - 1] = '\0';  // older systems leave a cut path unterminated
    _splitpath(path, drive, dir, nullptr, nullptr);
    _makepath(resourcePath, drive, dir, "FindRes", "dll");
    try {
      resourceDLL.SetLibraryPath(resourcePath);
    } catch (cResourceDLL::eLoadError) {
      return FALSE;
    }
    resourceRegistration = &resourceDLL;
  }
  return TRUE;
}

namespace {
// Whether the process entry must be run by this file itself. On Windows the
// loader calls DllMain of Find.dll, but nobody calls it when the component
// is linked into an executable (as its tests are); the module that holds
// this code tells which case this is. Without a Windows loader nobody ever
// calls the process entry.
bool AttachRunsHere() {
#ifdef _WIN32
  HMODULE self = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&resourceDLL), &self)) {
    return false;
  }
  return self == GetModuleHandleA(nullptr);
#else
  return true;
#endif
}

// Process attach, where it runs here, runs at load time, as static
// initialisation of this file. It comes after the resource object in the
// file, so that object is already built. A refused attach cannot stop the
// load here; it leaves the registration unset and every string request gets
// the fixed fallback text.
struct ProcessAttach {
  ProcessAttach() {
    if (AttachRunsHere()) DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
  }
};
const ProcessAttach processAttach;
}  // namespace
