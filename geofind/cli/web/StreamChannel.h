// The pieces of a streamed answer on their way from the thread that makes
// them (a batch) to the connection that sends them. The maker waits while
// a bounded amount is held, so a slow client slows the batch rather than
// filling memory; once the connection closes the channel, the maker's
// writes fail and it stops.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

#include "geofind/cli/web/HttpMessage.h"

namespace geofind::web {

class StreamChannel : public BodyWriter {
 public:
  // `wake` is called (from the maker's thread) when there is something to
  // take after the channel was found empty; it must hand the work to the
  // connection's own thread.
  explicit StreamChannel(std::function<void()> wake, std::size_t limit = 256 * 1024);

  // The maker's side.
  bool Write(const char* data, std::size_t size) override;
  // The body is complete, or failed with what the maker threw.
  void Finish(std::exception_ptr failure);

  // The connection's side: what is held now, and whether the maker is done.
  struct Taken {
    std::string data;
    bool finished = false;
    std::exception_ptr failure;
  };
  Taken Take();
  // No more is taken: the maker's next write fails.
  void Close();

 private:
  std::function<void()> wake_;
  std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::string held_;
  bool finished_ = false;
  bool closed_ = false;
  bool woken_ = false;  // a wake is on its way and not yet taken
  std::exception_ptr failure_;
};

}  // namespace geofind::web
