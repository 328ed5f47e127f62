#include "geofind/session/DictionaryHold.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "find/FindObject.h"
#include "geofind/session/Locator.h"

namespace geocoder {

namespace {

struct LoadedDictionary {
  std::mutex mutex;
  std::string path;  // empty: none loaded by a hold
  int holds = 0;
};

LoadedDictionary& Loaded() {
  static LoadedDictionary* loaded = new LoadedDictionary;  // outlives static teardown
  return *loaded;
}

}  // namespace

DictionaryHold::DictionaryHold(const std::string& path) : path_(path) {
  std::error_code error;
  const bool regular = std::filesystem::is_regular_file(path, error);
  // Only a regular file is opened: opening a FIFO would wait for a writer.
  std::ifstream file;
  if (regular) file.open(path, std::ios::binary);
  if (!regular || !file) {
    throw Error(
        Error::Kind::kFileNotFound,
        path + ": dictionary cannot be read" +
            (std::filesystem::exists(path, error) ? " (not a readable file)" : " (no such file)"));
  }
  LoadedDictionary& loaded = Loaded();
  std::lock_guard<std::mutex> lock(loaded.mutex);
  if (loaded.path == path_ && loaded.holds > 0) {
    ++loaded.holds;
    return;
  }
  FindObject::Init(path_.c_str());
  loaded.path = path_;
  loaded.holds = 1;
}

DictionaryHold::~DictionaryHold() {
  LoadedDictionary& loaded = Loaded();
  std::lock_guard<std::mutex> lock(loaded.mutex);
  if (loaded.path != path_) return;  // replaced by a newer file
  if (--loaded.holds == 0) {
    FindObject::DeInit();
    loaded.path.clear();
  }
}

}  // namespace geocoder
