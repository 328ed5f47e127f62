// The abbreviation dictionary is one per process (FindObject::Init). A
// DictionaryHold loads it for as long as a session needs it: sessions on the
// same file share the load, the last one to go releases it, and a session
// on another file replaces it (the newest file wins).
#pragma once

#include <string>

namespace geocoder {

class DictionaryHold {
 public:
  // Throws Error (kFileNotFound) when `path` is no readable file.
  explicit DictionaryHold(const std::string& path);
  ~DictionaryHold();
  DictionaryHold(const DictionaryHold&) = delete;
  DictionaryHold& operator=(const DictionaryHold&) = delete;

 private:
  std::string path_;
};

}  // namespace geocoder
