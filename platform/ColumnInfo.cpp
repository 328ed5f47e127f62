// Column records and their owned strings. A VnString's text, when present,
// is a falloc_ block of `capacity` bytes holding `length` bytes and a NUL.
//
// The string inside a ColumnInfo sits at byte 52 of a 4-byte packed record,
// so a VnString* may be only 4-byte aligned. These functions therefore copy
// the string's bytes in and out instead of reading its fields in place.
#include "host/ColumnInfo.h"

#include <cstring>

#include "host/Memory.h"

namespace {

VnString Load(const VnString* string) {
  VnString copy;
  std::memcpy(&copy, static_cast<const void*>(string), sizeof copy);
  return copy;
}

void Store(VnString* string, const VnString& value) {
  std::memcpy(static_cast<void*>(string), &value, sizeof value);
}

void Release(VnString* s) {
  void* block = s->text;
  ffree(&block);
  s->text = nullptr;
  s->length = 0;
  s->capacity = 0;
}

}  // namespace

bool VnStringAssign(VnString* string, const char* text) {
  if (string == nullptr) return false;
  if (text == nullptr) text = "";
  std::size_t length = std::strlen(text);
  if (length >= UINT32_MAX) return false;
  VnString s = Load(string);
  if (s.text != nullptr && length < s.capacity) {
    // Fits in place; memmove because `text` may point into the string itself.
    std::memmove(s.text, text, length + 1);
    s.length = static_cast<uint32_t>(length);
    Store(string, s);
    return true;
  }
  void* block = nullptr;
  if (!falloc_(length + 1, &block, false, true)) return false;
  std::memcpy(block, text, length + 1);
  Release(&s);
  s.text = static_cast<char*>(block);
  s.length = static_cast<uint32_t>(length);
  s.capacity = static_cast<uint32_t>(length + 1);
  Store(string, s);
  return true;
}

void VnStringFree(VnString* string) {
  if (string == nullptr) return;
  VnString s = Load(string);
  Release(&s);
  Store(string, s);
}

void ReleaseColumnInfo(ColumnInfo* info) {
  if (info == nullptr) return;
  VnStringFree(&info->description);
  std::memset(static_cast<void*>(info), 0, sizeof(ColumnInfo));
}
