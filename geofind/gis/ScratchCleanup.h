// Scratch files (a map page being written) are removed when SIGINT, SIGTERM
// or SIGHUP ends the process before they take their place; the signal then
// ends the process as it would have. Where a batch catches these signals
// itself (InterruptWatch) its own handling comes first and the scratch
// file goes when the output is dropped.
#pragma once

#include <string>

namespace gis {

// Notes `path` to be removed on such a signal; returns its slot, or -1 when
// every slot is taken (the file is then only removed on a normal end).
int NoteScratchFile(const std::string& path);
// The file of `slot` took its place or is gone: no longer to be removed.
void ForgetScratchFile(int slot);

}  // namespace gis
