// The coordinate system record of in-memory tables and the layout of the
// location info record (COORDBLOCK) their converters write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/PlatformTypes.h"

// Kinds of coordinate system a table can declare.
enum eCoordKind : uint16_t {
  eCoordKindNone = 0,       // no record / unknown
  eCoordKindCartesian = 1,  // plane, real coordinates in metres
  // 2 and up are reserved for converters that work through a CRS library
  // (projected or geographic systems identified by `crsCode`/`definition`).
};

// The coordinate system of an in-memory table. The table owns it; callers
// get it through GetCoordSys and only lend it.
struct CSYS {
  uint16_t kind;         // an eCoordKind
  uint32_t crsCode;      // authority code (EPSG) of the real coordinates; 0 unknown
  char definition[256];  // free text (WKT, PROJ string or a plain label), NUL-terminated
};

// The location info record as a Cartesian converter writes it into the 72
// bytes of a COORDBLOCK. Every other reader copies the bytes whole; only
// converters read them.
//
//   bytes 0-3    magic        kCoordInfoMagic; anything else is not ours
//   bytes 4-5    version      kCoordInfoVersion
//   bytes 6-7    kind         eCoordKind of the writer; says what the
//                             location record's two doubles are
//   bytes 8-15   writerId     process-unique number of the writing converter
//                             (never 0)
//   bytes 16-19  crsCode      the writer's CSYS crsCode (0 unknown)
//   bytes 20-23  flags        0 for now
//   bytes 24-71  reserved     zero
//
// An all-zero record means "this reading converter's own table": a location
// that was never written by any converter reads as the reader's real point.
//
// Kind eCoordKindCartesian: the location is the writer's real point in
// metres. Two Cartesian tables share one metric plane (only origin and
// resolution differ), so a Cartesian reader turns such a location into its
// own table point with RealToTable, unless both crsCodes are known and
// differ, which it cannot reconcile and refuses.
//
// Extending: a converter of another kind (for instance one backed by a CRS
// library) writes its own kind number (2 and up), keeps magic, version and
// writerId where they are, and puts what it needs to identify its system in
// crsCode and the reserved bytes (say a hash of the CRS definition at 24-31).
// Readers refuse kinds they do not know, so old readers stay safe; a reader
// that knows both kinds may transform between them.
struct CoordInfoRecord {
  uint32_t magic;
  uint16_t version;
  uint16_t kind;
  uint64_t writerId;
  uint32_t crsCode;
  uint32_t flags;
  unsigned char reserved[48];
};
static_assert(sizeof(CoordInfoRecord) == sizeof(COORDBLOCK), "info record fills a COORDBLOCK");
static_assert(offsetof(CoordInfoRecord, writerId) == 8, "writer id at byte 8");
static_assert(offsetof(CoordInfoRecord, crsCode) == 16, "crs code at byte 16");

constexpr uint32_t kCoordInfoMagic = 0x49434E56u;  // "VNCI" in little-endian bytes
constexpr uint16_t kCoordInfoVersion = 1;

// A new process-unique writer number for a converter, shared by converters
// of every kind so that no two ever write the same one; never 0.
uint64_t NewCoordWriterId();

// A record of `kind` by the converter `writerId` for `crsCode`, the rest zero.
inline CoordInfoRecord NewCoordInfo(uint16_t kind, uint64_t writerId, uint32_t crsCode) {
  CoordInfoRecord record{};
  record.magic = kCoordInfoMagic;
  record.version = kCoordInfoVersion;
  record.kind = kind;
  record.writerId = writerId;
  record.crsCode = crsCode;
  return record;
}

// The record held by `block` (a byte copy; COORDBLOCK has no alignment).
inline CoordInfoRecord ReadCoordInfo(const COORDBLOCK& block) {
  CoordInfoRecord record;
  std::memcpy(&record, block.bytes, sizeof record);
  return record;
}

// Writes `record` into `block`.
inline void WriteCoordInfo(const CoordInfoRecord& record, COORDBLOCK* block) {
  std::memcpy(block->bytes, &record, sizeof record);
}

// True when every byte of `block` is zero.
inline bool IsZeroCoordInfo(const COORDBLOCK& block) {
  for (unsigned char byte : block.bytes) {
    if (byte != 0) return false;
  }
  return true;
}
