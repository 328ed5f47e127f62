// A row with the bounding rectangle of its object, gathered for crossings.
#pragma once

#include "host/PlatformTypes.h"
#include "host/Queue.h"

class RowRef;

struct RowExtent : Q_ELEM {
  LRECT extent{0, 0, 0, 0};  // table coordinates
  RowRef* row = nullptr;     // owned
  RowExtent() = default;
  ~RowExtent() override;
  RowExtent(const RowExtent&) = delete;
  RowExtent& operator=(const RowExtent&) = delete;
};
