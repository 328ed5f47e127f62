// A pool of texts in which equal texts (byte for byte) share one number, so
// a name repeated over thousands of street segments is stored once. A
// text's bytes stay where they are for as long as the pool lives, so that
// cursor steps can lend them to row values instead of copying them: when
// the bytes outgrow their block, the texts are copied into a larger one and
// the old block is kept (the kept blocks add up to less than the last one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "memhost/Prefetch.h"

class TextPool {
 public:
  // The number of the text `text` of `length` bytes, adding it when it is
  // new. Numbers run from 0 in the order texts were first added. Throws
  // std::bad_alloc (or std::length_error beyond 4 GiB of text).
  uint32_t Intern(const char* text, std::size_t length);

  // The NUL-terminated text of number `id` and its length in bytes.
  // REQUIRES: id < Count(). The pointer is valid while the pool lives.
  const char* Text(uint32_t id) const { return bytes_.data() + offsets_[id]; }
  std::size_t Length(uint32_t id) const { return offsets_[id + 1] - offsets_[id] - 1; }

  uint32_t Count() const { return static_cast<uint32_t>(offsets_.size() - 1); }

  // Where the text of number `id` begins among the pool's bytes, and the
  // text at such a place: an index that keeps a text's place reads its
  // bytes without going through the offsets first. REQUIRES: as Text;
  // `offset` one that Offset gave.
  uint32_t Offset(uint32_t id) const { return offsets_[id]; }
  const char* TextAt(uint32_t offset) const { return bytes_.data() + offset; }

  // Starts loading into cache the place of text `id` (its offset), without
  // waiting for it. REQUIRES: as Text.
  void PrefetchOffset(uint32_t id) const { PrefetchLine(offsets_.data() + id); }

  // Bytes held (texts, offsets and hash slots), for memory accounting.
  std::size_t BytesUsed() const;

 private:
  static uint64_t Hash(const char* text, std::size_t length);
  void Grow();

  std::vector<char> bytes_;           // every text followed by a NUL
  std::vector<std::vector<char>> outgrown_;  // former bytes_, still lent out
  std::vector<uint32_t> offsets_{0};  // text id starts at offsets_[id]
  std::vector<uint32_t> slots_;       // open addressing: id + 1, 0 free
};
