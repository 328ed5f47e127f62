// The progress line geofind batch redraws on a terminal.
#pragma once

#include <cstdint>
#include <string>

namespace geofind {

// "\r[#####.....]  42%  12345 rows  8123 rows/s" when the input's size
// (`total` bytes) is known; "\r12345 rows  8123 rows/s" when it is not
// (standard input). The last one (`done`) ends the line.
std::string ProgressLine(uint64_t rows, uint64_t bytes, uint64_t total, double seconds, bool done);

}  // namespace geofind
