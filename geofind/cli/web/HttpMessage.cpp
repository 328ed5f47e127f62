/*
 * Splits and decodes a request target and looks up or sets headers and parameters for the routes.
 * SplitTarget() cuts the text at its separators before decoding the pieces, so an escaped
 * separator stays part of its name or value. Header names are compared without regard to case,
 * parameter names exactly, and the first match wins in each lookup.
 */
#include "geofind/cli/web/HttpMessage.h"

#include <strings.h>

namespace geofind::web {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // The -1 lies outside the digit values 0 to 15, so Decode() can tell a bad digit by its sign.
  return -1;
}

// %XX escapes decoded; in a query '+' is a space too. False for a '%' not
// followed by two hex digits.
bool Decode(std::string_view text, bool plusIsSpace, std::string* out) {
  out->clear();
  out->reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must lie within the text: "%4" has size 2 and fails at i = 0, while "%41" has
      // size 3 and gives 4 * 16 + 1 = 65, an "A".
      if (i + 2 >= text.size()) return false;
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return false;
      out->push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out->push_back(' ');
    } else {
      out->push_back(c);
    }
  }
  return true;
}

bool SameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because strncasecmp is given only one length, and a string_view
  // need not end in a null.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

const std::string* Request::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) return &value;
  }
  return nullptr;
}

bool Request::HasParam(std::string_view name) const {
  for (const auto& entry : query) {
    if (entry.first == name) return true;
  }
  return false;
}

// A parameter sent with an empty value also gives an empty string; HasParam() tells the two cases
// apart.
std::string Request::Param(std::string_view name) const {
  for (const auto& [key, value] : query) {
    if (key == name) return value;
  }
  return std::string();
}

void Response::SetHeader(const std::string& name, const std::string& value) {
  for (auto& entry : headers) {
    if (SameName(entry.first, name)) {
      entry.second = value;
      return;
    }
  }
  headers.emplace_back(name, value);
}

void Response::SetContent(std::string content, std::string type) {
  body = std::move(content);
  contentType = std::move(type);
  // A stream left set would take precedence over the body just stored.
  stream = nullptr;
}

bool SplitTarget(std::string_view target, std::string* path,
                 std::vector<std::pair<std::string, std::string>>* query) {
  if (target.empty() || target.front() != '/') return false;
  const std::size_t mark = target.find('?');
  // Without a "?" mark is npos and substr takes the whole target. A "+" in the path stays a plus.
  if (!Decode(target.substr(0, mark), false, path)) return false;
  query->clear();
  if (mark == std::string_view::npos) return true;
  std::string_view rest = target.substr(mark + 1);
  // A broken escape in the query leaves that piece as it was sent, so that
  // the route names the parameter in its error rather than the server
  // refusing the whole request.
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view piece = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (piece.empty()) continue;
    // Only the first "=" separates, so "a=b=c" gives the value "b=c"; a piece without one, such as
    // "a", gets an empty value.
    const std::size_t equals = piece.find('=');
    const std::string_view name = piece.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
    std::string decodedName, decodedValue;
    // A failed Decode() leaves what it had decoded so far, "50" for "50%", so the raw text is
    // assigned over it.
    if (!Decode(name, true, &decodedName)) decodedName.assign(name);
    if (!Decode(value, true, &decodedValue)) decodedValue.assign(value);
    if (decodedName.empty()) continue;
    query->emplace_back(std::move(decodedName), std::move(decodedValue));
  }
  return true;
}

}  // namespace geofind::web
