// The framing rules a request must meet before it is served, beyond what
// the HTTP parser checks itself: a request line or header line of bounded
// length, a header section of bounded size, one Content-Length at most, a
// Content-Length or Transfer-Encoding but never both, and "chunked" as the
// only transfer coding. Each breach is refused with its status and the
// connection closed, so that no byte of a request whose length is in doubt
// is read as the next request.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "geofind/cli/web/HttpMessage.h"

namespace geofind::web {

inline constexpr std::size_t kMaxLineBytes = 8192;            // a request line, a header line
inline constexpr std::size_t kMaxHeaderSectionBytes = 65536;  // all of them

struct FramingError {
  int status;
  std::string message;
};

// Checks the header section received so far: `received` is what the
// parser has not taken yet, after `taken` bytes of the section it has
// (none: `received` starts with the request line). It may hold less than
// the whole section.
std::optional<FramingError> CheckHeaderBytes(std::string_view received, std::size_t taken);

// Checks the parsed header fields.
std::optional<FramingError> CheckHeaderFields(const HeaderList& headers);

}  // namespace geofind::web
