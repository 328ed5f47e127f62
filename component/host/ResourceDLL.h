// String resources served from a companion resource library. On Windows the
// library is loaded as data and its string table read with LoadStringA.
// Where there is no Windows loader, the library "Name.dll" is the shared
// object "libName.so" in the same folder, and it serves its strings through
// the exported function `const char* vnGetResourceString(int number)` (null
// for a number it does not hold).
#pragma once

#include <cstddef>

class cResourceDLL {
 public:
  // Raised by SetLibraryPath when it is handed no path.
  enum eLoadError { eNoPath = 1 };

  cResourceDLL();
  virtual ~cResourceDLL();

  // The text of string `number` of the resource library, loaded on first
  // use from libraryPath. The text belongs to this object. When the library
  // or the string cannot be had, gives the fixed text
  // "The string resource could not be accessed".
  virtual const char* GetString(int number);

  // Hands over the full path of the resource library (copied, terminator
  // included). REQUIRES: not called while strings are being served.
  // Throws eLoadError when `path` is null.
  void SetLibraryPath(const char* path);

  char libraryPath[260];

  cResourceDLL(const cResourceDLL&) = delete;
  cResourceDLL& operator=(const cResourceDLL&) = delete;

 private:
  void* handle_ = nullptr;  // the loaded library, or null
  bool tried_ = false;      // a load was attempted
#ifdef _WIN32
  // The texts read so far from the string table, kept until the path
  // changes, so the pointers handed out stay valid.
  struct Texts;
  Texts* texts_ = nullptr;
#endif
};

// The text given for any string that cannot be had.
extern const char kNoResourceText[];
