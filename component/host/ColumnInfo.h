// The record in which a table describes one of its columns.
#pragma once

#include <cstddef>
#include <cstdint>

// A string owned by the record that holds it; all zero is the empty string.
// Its text lives in falloc_ memory.
struct VnString {
  char* text;
  uint32_t length;
  uint32_t capacity;
};

// Copies `text` into `string`; false when memory cannot be had.
bool VnStringAssign(VnString* string, const char* text);
// Releases the text and leaves the string empty.
void VnStringFree(VnString* string);

#pragma pack(push, 4)
// 108 bytes. Zero-fill it before GetColumnInfo; release it with
// ReleaseColumnInfo.
struct ColumnInfo {
  int32_t number;           // 0: the column's number
  char name[36];            // 4: NUL-terminated column name
  int32_t type;             // 40: ALLTYPE_TYPE code; 13 marks geometry
  int32_t width;            // 44: display width (host's own)
  int32_t decimals;         // 48: decimals (host's own)
  VnString description;     // 52: free text, owned by the record
  int32_t flags;            // 68: host's own
  unsigned char notGeometry;// 72: nonzero: never taken as the geometry column
  unsigned char reserved[35];
};
#pragma pack(pop)

static_assert(sizeof(ColumnInfo) == 108, "ColumnInfo is 108 bytes");
static_assert(offsetof(ColumnInfo, name) == 4, "name at byte 4");
static_assert(offsetof(ColumnInfo, type) == 40, "type code at bytes 40-43");
static_assert(offsetof(ColumnInfo, description) == 52, "string object at bytes 52-67");
static_assert(sizeof(VnString) == 16, "string object is 16 bytes");
static_assert(offsetof(ColumnInfo, notGeometry) == 72, "flag byte at 72");

// Releases what the record owns (its description) and zero-fills it again.
void ReleaseColumnInfo(ColumnInfo* info);
