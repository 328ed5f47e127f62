// Tables for the fuzz targets, loaded once per process.
#pragma once

#include <memory>

#include "memhost/MemTable.h"

namespace fuzz {

// The sample town's streets (address columns) and districts (regions);
// the process keeps them.
MemTable* SampleStreets();
MemTable* SampleDistricts();
// A small place table without address columns.
MemTable* SmallPlaces();

}  // namespace fuzz
