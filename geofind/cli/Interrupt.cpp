/*
 * Turns SIGINT and SIGTERM into a flag that running code can look at. InterruptWatch installs a
 * handler that only stores the signal number, and puts the previous handling back when it ends.
 * InterruptibleInput looks at the same flag before each wait and reports end of input once it is
 * set. The flag belongs to the whole process, and a new watch clears it.
 */
#include "geofind/cli/Interrupt.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <cstring>

namespace geofind {

namespace {

// Written by the handler, read by every thread: a lock-free atomic is safe
// for both.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free int");

extern "C" void NoteSignal(int signal) { caught.store(signal, std::memory_order_relaxed); }

}  // namespace

InterruptWatch::InterruptWatch() {
  // Cleared before the handlers are installed; the other way round, a signal arriving in between
  // would be wiped out.
  caught.store(0);
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Lets interrupted reads and writes elsewhere resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previousInt_);
  sigaction(SIGTERM, &action, &previousTerm_);
}

InterruptWatch::~InterruptWatch() {
  sigaction(SIGINT, &previousInt_, nullptr);
  sigaction(SIGTERM, &previousTerm_, nullptr);
}

int InterruptWatch::Caught() { return caught.load(std::memory_order_relaxed); }

InterruptibleInput::InterruptibleInput(int fd) : fd_(fd) { setg(buffer_, buffer_, buffer_); }

InterruptibleInput::int_type InterruptibleInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  for (;;) {
    if (caught.load(std::memory_order_relaxed) != 0) return traits_type::eof();
    pollfd ready{fd_, POLLIN, 0};
    // The timeout of 100 ms bounds the delay when a signal lands between the check above and this
    // call, or on another thread, where it does not interrupt the poll.
    const int polled = poll(&ready, 1, 100);
    if (polled < 0 && errno != EINTR) break;
    if (polled <= 0) continue;
    const ssize_t got = read(fd_, buffer_, sizeof buffer_);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throw std::runtime_error(std::strerror(errno));
    }
    if (got == 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
  }
  throw std::runtime_error(std::strerror(errno));
}

}  // namespace geofind
