#include "memhost/TextPool.h"

#include <cstring>
#include <stdexcept>

uint64_t TextPool::Hash(const char* text, std::size_t length) {
  // FNV-1a, 64 bits.
  uint64_t hash = 1469598103934665603ull;
  for (std::size_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(text[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

void TextPool::Grow() {
  std::size_t size = slots_.empty() ? 64 : slots_.size() * 2;
  std::vector<uint32_t> slots(size, 0);
  std::size_t mask = size - 1;
  // The slots keep no hashes, so every text is hashed again under the wider mask.
  for (uint32_t id = 0; id < Count(); ++id) {
    std::size_t at = Hash(Text(id), Length(id)) & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = id + 1;
  }
  slots_.swap(slots);
}

uint32_t TextPool::Intern(const char* text, std::size_t length) {
  // Keep the slots at most half full so probes stay short.
  if ((static_cast<std::size_t>(Count()) + 1) * 2 > slots_.size()) Grow();
  std::size_t mask = slots_.size() - 1;
  std::size_t at = Hash(text, length) & mask;
  while (slots_[at] != 0) {
    uint32_t id = slots_[at] - 1;
    if (Length(id) == length && std::memcmp(Text(id), text, length) == 0) return id;
    at = (at + 1) & mask;
  }
  if (bytes_.size() + length + 1 > UINT32_MAX || Count() >= UINT32_MAX - 2) {
    throw std::length_error("text pool full");
  }
  // Reserve first so that a failure leaves the pool as it was; the appends
  // below then cannot throw.
  std::size_t needed = bytes_.size() + length + 1;
  if (bytes_.capacity() < needed) {
    // The bytes move to a larger block; the old one stays, as lent texts
    // may point into it.
    std::vector<char> larger;
    larger.reserve(needed > bytes_.capacity() * 2 ? needed : bytes_.capacity() * 2);
    larger.assign(bytes_.begin(), bytes_.end());
    if (bytes_.capacity() > 0) {
      outgrown_.reserve(outgrown_.size() + 1);
      outgrown_.push_back(std::move(bytes_));
    }
    bytes_ = std::move(larger);
  }
  if (offsets_.capacity() < offsets_.size() + 1) offsets_.reserve(offsets_.capacity() * 2);
  bytes_.insert(bytes_.end(), text, text + length);
  bytes_.push_back('\0');
  offsets_.push_back(static_cast<uint32_t>(bytes_.size()));
  uint32_t id = Count() - 1;
  slots_[at] = id + 1;
  return id;
}

std::size_t TextPool::BytesUsed() const {
  std::size_t outgrown = outgrown_.capacity() * sizeof(std::vector<char>);
  for (const std::vector<char>& block : outgrown_) outgrown += block.capacity();
  return bytes_.capacity() + outgrown + offsets_.capacity() * sizeof(uint32_t) +
         slots_.capacity() * sizeof(uint32_t);
}
