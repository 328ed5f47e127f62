// The status line and header section of an answer, as sent.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "geofind/cli/web/HttpMessage.h"

namespace geofind::web {

enum class Framing { kLength, kChunked, kUntilClose };

// `length` is the body's size for Framing::kLength. Header values are sent
// with any CR or LF dropped, so that no value can start another header.
std::string ResponseHead(const Response& response, Framing framing, std::size_t length,
                         bool keepAlive, bool http10);

}  // namespace geofind::web
