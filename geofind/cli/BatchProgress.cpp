/*
 * Formats one redraw of the batch progress line, with a bar and percentage when the input size is
 * known and a bare row count otherwise.
 */
#include "geofind/cli/BatchProgress.h"

#include <algorithm>
#include <cstdio>

namespace geofind {

std::string ProgressLine(uint64_t rows, uint64_t bytes, uint64_t total, double seconds, bool done) {
  const double rate = seconds > 0 ? double(rows) / seconds : 0.0;
  char line[160];
  if (total == 0) {
    std::snprintf(line, sizeof line, "\r%llu rows  %.0f rows/s",
                  static_cast<unsigned long long>(rows), rate);
  } else {
    constexpr int kWidth = 30;
    const double share = std::min(1.0, double(bytes) / double(total));
    // The cast rounds down: a share of 0.99 fills 29 of the 30 cells. `done` fills the bar
    // whatever the share.
    const int filled = done ? kWidth : static_cast<int>(share * kWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kWidth, '.');
    std::snprintf(line, sizeof line, "\r[%s] %3d%%  %llu rows  %.0f rows/s", bar.c_str(),
                  done ? 100 : static_cast<int>(share * 100), static_cast<unsigned long long>(rows),
                  rate);
  }
  return std::string(line) + (done ? "\n" : "");
}

}  // namespace geofind
