/*
 * Builds the status line and header fields as one string, ending in the empty line after which the
 * body follows.
 */
#include "geofind/cli/web/ResponseHead.h"

#include <ostream>  // before Boost.Beast, whose status header needs it

#include <boost/beast/http/status.hpp>

namespace geofind::web {

namespace {

// Only the value is filtered: "a\r\nb" goes out as "ab", while the name is written as given and
// must hold no line break itself.
void AddField(std::string& out, const std::string& name, const std::string& value) {
  out += name;
  out += ": ";
  for (const char c : value) {
    if (c != '\r' && c != '\n') out.push_back(c);
  }
  out += "\r\n";
}

}  // namespace

std::string ResponseHead(const Response& response, Framing framing, std::size_t length,
                         bool keepAlive, bool http10) {
  namespace http = boost::beast::http;
  std::string out;
  out.reserve(256);
  out += http10 ? "HTTP/1.0 " : "HTTP/1.1 ";
  out += std::to_string(response.status);
  out += ' ';
  const auto status = http::int_to_status(static_cast<unsigned>(response.status));
  out += std::string(http::obsolete_reason(status));
  out += "\r\n";
  if (!response.contentType.empty()) AddField(out, "Content-Type", response.contentType);
  // With Framing::kUntilClose neither field is written, so the end of the body shows only when the
  // connection closes.
  if (framing == Framing::kLength) {
    out += "Content-Length: ";
    out += std::to_string(length);
    out += "\r\n";
  } else if (framing == Framing::kChunked) {
    out += "Transfer-Encoding: chunked\r\n";
  }
  out += "X-Content-Type-Options: nosniff\r\nCache-Control: no-store\r\n";
  for (const auto& [name, value] : response.headers) AddField(out, name, value);
  // HTTP/1.1 connections persist unless told otherwise, so keep-alive needs saying only in an
  // HTTP/1.0 answer.
  if (!keepAlive) {
    out += "Connection: close\r\n";
  } else if (http10) {
    out += "Connection: keep-alive\r\n";
  }
  out += "\r\n";
  return out;
}

}  // namespace geofind::web
