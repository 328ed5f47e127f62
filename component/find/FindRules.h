// The rules of an address table and the limits of a Find object's texts,
// published for hosts and for tools built around the component, which must
// read a table and size their buffers the way the component does. With them
// come the header-only pieces of arithmetic a host needs to agree with a
// find (included at the end): name similarity, placing a number along a
// segment, the scanning of a search text and the reading of dictionary
// lines. The component compiles these same definitions, so a host that uses
// them cannot disagree with it. Beside find/FindObject.h this is the only
// component header a host or tool includes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace find_rules {

// --- Address tables ---
// An address table carries its house-number ranges in table columns 2 to 5,
// in this order: first side from, first side to, second side from, second
// side to (right and left of the segment's direction).
constexpr uint32_t kFirstRangeColumn = 2;
constexpr uint32_t kRangeColumnCount = 4;
constexpr uint32_t kFirstSideFromColumn = kFirstRangeColumn;
constexpr uint32_t kFirstSideToColumn = kFirstRangeColumn + 1;
constexpr uint32_t kSecondSideFromColumn = kFirstRangeColumn + 2;
constexpr uint32_t kSecondSideToColumn = kFirstRangeColumn + 3;
// The fewest columns an address table has: geometry, name, four ranges.
constexpr uint32_t kAddressTableColumns = kFirstRangeColumn + kRangeColumnCount;
// The name of range column kFirstRangeColumn + i begins, in any letter case,
// with string kFirstRangeNameString + i of the component's resource library
// ("RFROM", "RTO", "LFROM", "LTO" as shipped).
constexpr int kFirstRangeNameString = 3;

// --- Close matches ---
// A close match is taken as the best one (result eNameBestMatch) only when
// it scores at least this much (0..100, see find/NameScore.h).
constexpr int32_t kBestMatchScore = 85;

// --- Texts ---
// Search and region texts keep at most this many bytes.
constexpr std::size_t kMaxSearchText = 255;
// A candidate's name holds at most kMaxCandidateName bytes; the buffer a
// host hands to GetNextCandidate must hold kCandidateNameBuffer.
constexpr std::size_t kMaxCandidateName = 255;
constexpr std::size_t kCandidateNameBuffer = kMaxCandidateName + 1;
// NormalizeName works in a buffer of this size: the text it is given must
// hold this many bytes, and it writes at most one less plus the terminator.
constexpr std::size_t kNormalizeBuffer = 80;

// --- House numbers ---
// Every number is a signed 32-bit value as the table holds it; nothing here
// overflows, whatever values a table carries.

// True when `n` lies in the closed range between `from` and `to`, whichever
// of the two is the larger.
inline bool NumberInRange(int32_t n, int32_t from, int32_t to) {
  return std::min(from, to) <= n && n <= std::max(from, to);
}

// True when `a` and `b` are both even or both odd (-3 is odd).
inline bool SameParity(int32_t a, int32_t b) { return (a % 2 == 0) == (b % 2 == 0); }

// True when the side numbered `from` to `to` holds `n`: within the range and
// of the parity of both its ends.
inline bool SideHolds(int32_t n, int32_t from, int32_t to) {
  return NumberInRange(n, from, to) && SameParity(n, from) && SameParity(n, to);
}

// The side whose range holds `n` with its parity: 1 for the first side
// (numbered `a` to `b`), 2 for the second (`c` to `d`), 0 for none. A number
// both sides would take goes to the second side.
inline int32_t NumberSide(int32_t n, int32_t a, int32_t b, int32_t c, int32_t d) {
  if (SideHolds(n, c, d)) return 2;
  return SideHolds(n, a, b) ? 1 : 0;
}

// The smallest of |n - a|, |n - b|, |n - c| and |n - d|, saturated to
// INT32_MAX: the difference of two 32-bit numbers needs 33 bits.
inline int32_t NumberDistance(int32_t n, int32_t a, int32_t b, int32_t c, int32_t d) {
  int64_t smallest = std::numeric_limits<int64_t>::max();
  for (int32_t end : {a, b, c, d}) {
    const int64_t difference = int64_t{n} - end;
    smallest = std::min(smallest, difference < 0 ? -difference : difference);
  }
  return static_cast<int32_t>(std::min<int64_t>(smallest, std::numeric_limits<int32_t>::max()));
}

}  // namespace find_rules

// The shared arithmetic, after the rules it builds on.
#include "find/TextScan.h"
#include "locate/SegmentPlacement.h"
#include "names/DictionaryLine.h"
#include "names/NameSimilarity.h"
