// A request the server answers with an error status and a one-line
// message, sent as {"ok": false, "error": message}.
#pragma once

#include <stdexcept>
#include <string>

namespace geofind::web {

class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

constexpr int kBadRequest = 400;
constexpr int kNotFound = 404;
constexpr int kPayloadTooLarge = 413;
constexpr int kServiceUnavailable = 503;

}  // namespace geofind::web
