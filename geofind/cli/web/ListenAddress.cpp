/*
 * Splits the --listen text at its last colon into host and port, and reports text it cannot accept
 * as a usage error.
 */
#include "geofind/cli/web/ListenAddress.h"

#include <charconv>

#include "geofind/session/Locator.h"

namespace geofind::web {

ListenAddress ParseListenAddress(const std::string& text) {
  const auto bad = [&text](const std::string& why) {
    return geocoder::Error(
        geocoder::Error::Kind::kUsage,
        "--listen " + text + ": " + why + " (expected HOST:PORT, e.g. 127.0.0.1:8080)");
  };
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) throw bad("no host and port");
  ListenAddress address;
  address.host = text.substr(0, colon);
  // [::1]:8080 splits into [::1] and 8080 and loses its brackets here. Without them, ::1:8080
  // leaves the host ::1, whose own colons get it refused.
  if (address.host.size() >= 2 && address.host.front() == '[' && address.host.back() == ']') {
    address.host = address.host.substr(1, address.host.size() - 2);
  } else if (address.host.find(':') != std::string::npos) {
    throw bad("an IPv6 address goes in brackets");
  }
  if (address.host.empty()) throw bad("no host");
  const char* begin = text.data() + colon + 1;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(begin, end, address.port);
  // stop != end refuses trailing characters, as in 80x; port 0 is accepted.
  if (begin == end || error != std::errc() || stop != end || address.port < 0 ||
      address.port > 65535) {
    throw bad("the port must be a number from 0 to 65535");
  }
  return address;
}

}  // namespace geofind::web
