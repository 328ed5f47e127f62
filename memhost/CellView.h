// A read-only look at one cell of an in-memory table (or at a key value).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/AllType.h"
#include "platform/Geometry.h"

// Text and geometry point into their owner and stay valid until it changes.
struct CellView {
  enum Kind : uint8_t { eEmpty, eInteger, eDouble, eText, eGeometry };
  Kind kind = eEmpty;
  ALLTYPE_TYPE integerType = ALLTYPE_LONG;  // type code handed out for integers
  int64_t integer = 0;
  double real = 0.0;
  const char* text = nullptr;
  std::size_t length = 0;
  const VnGeometry* geometry = nullptr;
};
