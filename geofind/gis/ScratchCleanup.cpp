#include "geofind/gis/ScratchCleanup.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace gis {

namespace {

// Fixed slots, so that the handler reads no memory that is being freed: a
// path is copied in before its slot is marked used, and unmarked before
// the slot is used again.
constexpr int kSlots = 8;
constexpr std::size_t kPathBytes = 4096;
char paths[kSlots][kPathBytes];
std::atomic<bool> used[kSlots];
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveScratchFiles(int signal) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (used[slot].load()) unlink(paths[slot]);
  }
  // Then end as the signal would have.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

// Takes over the signals at their default (ending the process) now; one
// that is ignored or handled by someone else (a batch) stays so.
void Install() {
  for (const int signal : kSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveScratchFiles;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int NoteScratchFile(const std::string& path) {
  if (path.size() >= kPathBytes) return -1;
  Install();
  for (int slot = 0; slot < kSlots; ++slot) {
    if (used[slot].load()) continue;
    std::memcpy(paths[slot], path.c_str(), path.size() + 1);
    used[slot].store(true);
    return slot;
  }
  return -1;
}

void ForgetScratchFile(int slot) {
  if (slot >= 0 && slot < kSlots) used[slot].store(false);
}

}  // namespace gis
