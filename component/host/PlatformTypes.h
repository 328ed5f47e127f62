// Plain records shared by the host, the platform layer and the component.
#pragma once

#include <cstddef>
#include <cstdint>

// A point in table coordinates: signed 32-bit units of the table.
struct LPOINT {
  int32_t x;
  int32_t y;
};

// A point of two doubles. Real points are in the converter's real
// coordinates; location records are in its output coordinates.
struct DPOINT {
  double x;
  double y;
};
static_assert(sizeof(DPOINT) == 16, "a location record is 16 bytes");

// Bounding rectangle in table coordinates, corners included:
// xmin <= xmax and ymin <= ymax.
struct LRECT {
  int32_t xmin;
  int32_t ymin;
  int32_t xmax;
  int32_t ymax;
};

// The converter's location detail record. Only the converter that wrote it
// reads its bytes; everybody else copies it whole. An all-zero record means
// "in the reading converter's own table".
struct COORDBLOCK {
  unsigned char bytes[72];
};
static_assert(sizeof(COORDBLOCK) == 72, "a location info record is 72 bytes");

// The sort order handed to a key cursor: `column` is a position in the
// cursor's column list, `direction` 1 ascending; both 0 end the list.
struct KeyOrder {
  int32_t column;
  int32_t direction;
};

// A coordinate system; its contents belong to the host that made it.
struct CSYS;
