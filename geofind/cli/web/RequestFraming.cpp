/*
 * Refuses requests whose header size or body length is out of bounds, in two stages that each
 * return nothing on success and a status with a message on a breach. CheckHeaderBytes works on raw
 * bytes that may still be incomplete; the caller passes in how many were taken before, so no state
 * is kept between calls. CheckHeaderFields then judges the parsed list as a whole.
 */
#include "geofind/cli/web/RequestFraming.h"

#include <strings.h>

namespace geofind::web {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<FramingError> CheckHeaderBytes(std::string_view received, std::size_t taken) {
  std::size_t start = 0;
  bool first = taken == 0;
  while (start < received.size()) {
    const std::size_t end = received.find('\n', start);
    // The length leaves out the LF but counts a CR, and an unfinished last line is measured too,
    // so an endless line is refused before its LF arrives.
    const std::size_t length = (end == std::string_view::npos ? received.size() : end) - start;
    if (length > kMaxLineBytes) {
      if (first) return FramingError{414, "request line longer than 8192 bytes"};
      return FramingError{400, "header line longer than 8192 bytes"};
    }
    if (end == std::string_view::npos) break;
    // The empty line ends the section: what follows is the body.
    if (!first && (length == 0 || (length == 1 && received[start] == '\r'))) return std::nullopt;
    // With 65000 bytes taken, a line whose LF stands at index 536 makes 65000 + 536 + 1 = 65537,
    // one over the limit.
    if (taken + end + 1 > kMaxHeaderSectionBytes) {
      return FramingError{431, "header section larger than 65536 bytes"};
    }
    first = false;
    start = end + 1;
  }
  if (taken + received.size() > kMaxHeaderSectionBytes) {
    return FramingError{431, "header section larger than 65536 bytes"};
  }
  return std::nullopt;
}

std::optional<FramingError> CheckHeaderFields(const HeaderList& headers) {
  int lengths = 0, codings = 0;
  for (const auto& [name, value] : headers) {
    if (SameName(name, "Content-Length")) {
      ++lengths;
      const std::string_view digits = Trimmed(value);
      // Only plain digits pass, so "+5", "-1" and "5, 5" are all refused.
      if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return FramingError{400, "Content-Length is not a number"};
      }
    } else if (SameName(name, "Transfer-Encoding")) {
      ++codings;
      if (!SameName(Trimmed(value), "chunked")) {
        return FramingError{501, "only the chunked transfer coding is taken"};
      }
    }
  }
  if (lengths > 1) return FramingError{400, "more than one Content-Length"};
  if (codings > 1) return FramingError{400, "more than one Transfer-Encoding"};
  if (lengths > 0 && codings > 0) {
    return FramingError{400, "both Content-Length and Transfer-Encoding"};
  }
  return std::nullopt;
}

}  // namespace geofind::web
