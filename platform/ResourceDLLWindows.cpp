// String resources from the string table of a resource library, on Windows.
// The library is loaded as a data file (no code of it runs, and it needs no
// entry point) on the first GetString after a path was handed over, once: a
// library that cannot be loaded is not tried again until a new path is set.
#ifdef _WIN32

#include <map>
#include <mutex>
#include <new>
#include <string>

#include "host/ResourceDLL.h"
#include "host/TextUtil.h"
#include "host/Win32.h"

const char kNoResourceText[] = "The string resource could not be accessed";

struct cResourceDLL::Texts {
  std::map<int, std::string> byNumber;
};

namespace {

// One lock for all resource objects, as on every platform: loads are rare
// and brief.
std::mutex& LoadMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// String identifiers of a string table are 16 bits wide.
constexpr int kLargestStringId = 0xFFFF;

// Reads string `number` from the loaded `module`; empty when the table does
// not hold it (an empty string counts as missing). LoadStringA cuts a text
// to the buffer, so a text that fills it is read again into a larger one.
std::string ReadString(HMODULE module, int number) {
  std::string text;
  for (int size = 256;; size *= 2) {
    text.assign(static_cast<std::size_t>(size), '\0');
    int length = LoadStringA(module, static_cast<UINT>(number), &text[0], size);
    if (length <= 0) return std::string();
    if (length < size - 1 || size > kLargestStringId) {
      text.resize(static_cast<std::size_t>(length));
      return text;
    }
  }
}

}  // namespace

cResourceDLL::cResourceDLL() { libraryPath[0] = '\0'; }

cResourceDLL::~cResourceDLL() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  delete texts_;
}

const char* cResourceDLL::GetString(int number) {
  std::lock_guard<std::mutex> lock(LoadMutex());
  if (!tried_) {
    tried_ = true;
    if (libraryPath[0] != '\0') {
      handle_ = LoadLibraryExA(libraryPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
  }
  if (handle_ == nullptr || number < 0 || number > kLargestStringId) return kNoResourceText;
  try {
    if (texts_ == nullptr) texts_ = new Texts;
    auto known = texts_->byNumber.find(number);
    if (known != texts_->byNumber.end()) return known->second.c_str();
    std::string text = ReadString(static_cast<HMODULE>(handle_), number);
    if (text.empty()) return kNoResourceText;
    return texts_->byNumber.emplace(number, std::move(text)).first->second.c_str();
  } catch (const std::bad_alloc&) {
    return kNoResourceText;
  }
}

void cResourceDLL::SetLibraryPath(const char* path) {
  if (path == nullptr) throw eNoPath;
  std::lock_guard<std::mutex> lock(LoadMutex());
  strcpyn(libraryPath, path, sizeof libraryPath);
  // A new path is loaded afresh on the next request.
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
  tried_ = false;
  if (texts_ != nullptr) texts_->byNumber.clear();
}

#endif  // _WIN32
