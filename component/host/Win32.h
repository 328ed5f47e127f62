// The few Windows entry points the component's module start-up uses. On
// Windows these are the system's; elsewhere the platform layer supplies
// them, with shared objects standing in for dynamic libraries: the module
// "Name.dll" is the loaded "libName.so".
#pragma once

#ifdef _WIN32
// Only the base services: the graphics declarations would clash with the
// platform's names (Polygon), min and max with the standard library's.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOGDI
#define NOGDI
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <cstdlib>
#else
#include <cstddef>

typedef void* HMODULE;
typedef void* HINSTANCE;
typedef unsigned long DWORD;
typedef int BOOL;
typedef void* LPVOID;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3
#define MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

// The handle of the loaded module named `name`, or null.
HMODULE GetModuleHandleA(const char* name);

// Writes the full path of `module` into `buffer`, cut to `size` bytes with a
// terminator; returns the number of characters written, `size` when the
// path was cut, 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

// Splits a path into drive (always empty here), directory (with its final
// separator), base name and extension (with its dot). Any out-pointer may be
// null; each part is cut to its _MAX_ size.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);

// Joins drive, directory, base name and extension (a dot is added when the
// extension has none) into `path` of MAX_PATH bytes.
void _makepath(char* path, const char* drive, const char* dir, const char* fname,
               const char* ext);
#endif
