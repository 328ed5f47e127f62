// HOST:PORT as --listen takes it: 127.0.0.1:8080, localhost:0, [::1]:8080.
#pragma once

#include <string>

namespace geofind::web {

struct ListenAddress {
  std::string host;
  int port = 0;
};

// Throws geocoder::Error (kUsage) naming the text.
ListenAddress ParseListenAddress(const std::string& text);

}  // namespace geofind::web
