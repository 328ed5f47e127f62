#include "locate/RowExtent.h"

#include "host/VnTable.h"

RowExtent::~RowExtent() { delete row; }
