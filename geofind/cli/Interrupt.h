// Ctrl-C and kill (SIGINT, SIGTERM) while a batch runs: instead of ending
// the process at once, the signal is noted, and the batch stops after the
// last whole chunk it wrote, so that its partial output holds whole rows.
#pragma once

#include <csignal>
#include <cstddef>
#include <streambuf>

namespace geofind {

// Catches SIGINT and SIGTERM for its life; the previous handling comes back
// at its end.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // The signal caught so far, 0 for none.
  static int Caught();

 private:
  struct sigaction previousInt_, previousTerm_;
};

// Reads a file descriptor in blocks and gives up (end of input) once a
// signal was caught, also while it waits on a pipe that sends nothing.
class InterruptibleInput : public std::streambuf {
 public:
  explicit InterruptibleInput(int fd);

 protected:
  int_type underflow() override;

 private:
  int fd_;
  char buffer_[1 << 16];
};

}  // namespace geofind
