// NormalizeName on arbitrary text under an arbitrary dictionary. Input: the
// dictionary file bytes, a NUL, then the name. The name is rewritten in a
// buffer of exactly 80 bytes (cut to 79 characters) and, whole, in one of
// 256 bytes as the name search does; neither may be overrun, both must stay
// terminated, and the call must leave no block behind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "find/FindObject.h"
#include "fuzz/DictionaryBlockChecks.h"
#include "fuzz/FuzzTables.h"

namespace {

// Deleted at exit, so that the leak check at the end sees nothing of it.
FindObject* Finder() {
  static std::unique_ptr<FindObject> find(FindObject::Create(fuzz::SmallPlaces(), 1, nullptr, 0));
  FUZZ_CHECK(find != nullptr, "no Find object over the place table");
  return find.get();
}

void Rewrite(FindObject* find, const std::string& name, std::size_t bufferSize) {
  // Heap buffers of the exact size, so that the sanitizer sees any overrun.
  std::unique_ptr<char[]> buffer(new char[bufferSize]);
  const std::size_t length = std::min(name.size(), bufferSize - 1);
  std::memcpy(buffer.get(), name.data(), length);
  buffer[length] = '\0';
  find->NormalizeName(buffer.get());
  FUZZ_CHECK(fuzz::Terminated(buffer.get(), bufferSize), "text not terminated in %zu bytes",
             bufferSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FindObject* find = Finder();
  fuzz::Input input(data, size);
  const std::string dictionary = input.Until('\0');
  const std::string name = input.Rest();
  fuzz::BlockBalance balance;
  FindObject::Init(fuzz::WriteScratchFile("find-fuzz-norm", dictionary).c_str());
  fuzz::CheckDictionaryBlock();
  Rewrite(find, name, 80);
  Rewrite(find, name, 256);
  FindObject::DeInit();
  return 0;
}
