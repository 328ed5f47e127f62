// The dictionary loader on arbitrary file bytes: it must build a well-formed
// block (or none), and DeInit must give every block back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "find/FindObject.h"
#include "fuzz/DictionaryBlockChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::BlockBalance balance;
  const std::string path = fuzz::WriteScratchFile(
      "find-fuzz-dict", std::string(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(FindObject::Init(path.c_str()), "Init returned false");
  FUZZ_CHECK(dictionaryBlock != nullptr, "a readable file gave no dictionary");
  fuzz::CheckDictionaryBlock();
  FindObject::DeInit();
  return 0;
}
