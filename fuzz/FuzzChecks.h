// Checks shared by the fuzz targets. A failed check prints what broke and
// aborts, which libFuzzer reports as a crash and saves the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/Memory.h"

#define FUZZ_CHECK(condition, ...)                                                       \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s: ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                 \
      std::fprintf(stderr, "\n");                                                        \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace fuzz {

// True when `text` has a NUL within its first `size` bytes.
inline bool Terminated(const char* text, std::size_t size) {
  return std::memchr(text, '\0', size) != nullptr;
}

// Fails the run when the falloc_ blocks live at its end differ from those
// live at its start.
class BlockBalance {
 public:
  BlockBalance() : start_(falloc_stats::LiveBlocks()) {}
  ~BlockBalance() {
    const long now = falloc_stats::LiveBlocks();
    FUZZ_CHECK(now == start_, "%ld blocks leaked", now - start_);
  }
  BlockBalance(const BlockBalance&) = delete;
  BlockBalance& operator=(const BlockBalance&) = delete;

 private:
  long start_;
};

// Reads fuzz input front to back: fixed-size fields first, then texts.
class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // The bytes up to the next `end` byte (which is skipped) or to the end.
  std::string Until(uint8_t end) {
    std::string text;
    while (pos_ < size_ && data_[pos_] != end) text.push_back(static_cast<char>(data_[pos_++]));
    if (pos_ < size_) ++pos_;
    return text;
  }
  std::string Rest() {
    std::string text(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
    pos_ = size_;
    return text;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A file of this process under the temp directory, rewritten for each run.
std::string WriteScratchFile(const char* stem, const std::string& bytes);

}  // namespace fuzz
