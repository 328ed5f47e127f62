// File helpers. Registrations live in a process-wide table behind a mutex;
// numbers are handed out from 1 upwards and never reused, so a stale number
// names no file rather than somebody else's.
#include "host/FileUtil.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Registration {
  std::string path;
  int fileType = 0;
  bool mustExist = false;
  std::FILE* stream = nullptr;
};

struct Registry {
  std::mutex mutex;
  std::map<FILEREG, Registration> files;
  FILEREG next = 1;
};

// Never destroyed, so files may be used from static destructors.
Registry& GetRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// The open stream of a registration, or null.
std::FILE* StreamOf(FILEREG file) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.files.find(file);
  return found != registry.files.end() ? found->second.stream : nullptr;
}

// Reads one byte of a line end: CR LF and a lone CR become '\n'.
int ReadByte(std::FILE* stream) {
  int c = std::getc(stream);
  if (c == '\r') {
    int next = std::getc(stream);
    if (next != '\n' && next != EOF) std::ungetc(next, stream);
    return '\n';
  }
  return c;
}

}  // namespace

FILEREG register_file(const char* path, int fileType, bool mustExist) {
  if (path == nullptr || path[0] == '\0') return 0;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  try {
    FILEREG number = registry.next;
    Registration& entry = registry.files[number];
    entry.path = path;
    entry.fileType = fileType;
    entry.mustExist = mustExist;
    ++registry.next;
    return number;
  } catch (...) {
    registry.files.erase(registry.next);
    return 0;
  }
}

bool ffileopen(FILEREG file, int mode, int* error) {
  const char* modeText = mode == 1 ? "rb" : (mode == 2 ? "wb" : (mode == 3 ? "ab" : nullptr));
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.files.find(file);
  int failure = 0;
  if (found == registry.files.end()) {
    failure = EBADF;
  } else if (modeText == nullptr) {
    failure = EINVAL;
  } else {
    Registration& entry = found->second;
    if (entry.stream != nullptr) {  // opened again: start over in the new mode
      std::fclose(entry.stream);
      entry.stream = nullptr;
    }
    errno = 0;
    entry.stream = std::fopen(entry.path.c_str(), modeText);
    if (entry.stream == nullptr) failure = errno != 0 ? errno : ENOENT;
  }
  if (failure != 0 && error != nullptr) *error = failure;
  return failure == 0;
}

char* fgets2(char* buffer, int size, FILEREG file) {
  if (buffer == nullptr || size <= 0) return nullptr;
  std::FILE* stream = StreamOf(file);
  if (stream == nullptr) return nullptr;
  int c = ReadByte(stream);
  if (c == EOF) return nullptr;
  // The line with its '\n' is stored up to size - 1 bytes; what does not
  // fit is read and dropped up to the end of the line.
  int stored = 0;
  for (;;) {
    if (stored < size - 1) buffer[stored++] = static_cast<char>(c);
    if (c == '\n') break;
    c = ReadByte(stream);
    if (c == EOF) break;  // a last line without line end
  }
  buffer[stored] = '\0';
  return buffer;
}

bool fseek2(FILEREG file, long offset, int origin) {
  int whence = origin == 0 ? SEEK_SET : (origin == 1 ? SEEK_CUR : (origin == 2 ? SEEK_END : -1));
  if (whence < 0) return false;
  std::FILE* stream = StreamOf(file);
  return stream != nullptr && std::fseek(stream, offset, whence) == 0;
}

void fclose2(FILEREG file) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.files.find(file);
  if (found == registry.files.end() || found->second.stream == nullptr) return;
  std::fclose(found->second.stream);
  found->second.stream = nullptr;
}

void unregister_file(FILEREG file) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.files.find(file);
  if (found == registry.files.end()) return;
  if (found->second.stream != nullptr) std::fclose(found->second.stream);
  registry.files.erase(found);
}
