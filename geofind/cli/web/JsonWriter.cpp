/*
 * Appends JSON to the caller's string one token at a time. Key() and the value methods first go
 * through Separate(), which decides from two flags whether a comma is due, and then append their
 * text; the OrNull forms choose between a value method and Null(). A string takes one of three
 * paths: copied whole, handed to the JSON library when its UTF-8 is malformed, or escaped run by
 * run.
 */
#include "geofind/cli/web/JsonWriter.h"

#include <charconv>
#include <cmath>

#include "geofind/session/ResultJson.h"

namespace geofind::web {

namespace {

// Whether `text` is well-formed UTF-8 (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), as the JSON library decodes it.
bool WellFormedUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      // Narrowing the second byte's range is enough to shut out the forbidden forms: E0 80 80
      // would be overlong and ED A0 80 the surrogate U+D800. Likewise below, F0 80 would be
      // overlong and F4 90 would start at U+110000.
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The length is tested first, so that a sequence cut off by the end of the text is refused
    // before its second byte is read.
    if (i + length > n || s[i + 1] < low || s[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  // Most strings (keys, numbers' fields, most names) are printable ASCII
  // that needs no escape: one pass tells, and they are copied whole.
  std::size_t plainEnd = 0;
  while (plainEnd < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[plainEnd]);
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
    ++plainEnd;
  }
  if (plainEnd == text.size()) {
    out.reserve(out.size() + text.size() + 2);
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return;
  }
  if (!WellFormedUtf8(text)) {
    // Rare (a file in another encoding): the library's own replacement.
    out += geocoder::JsonLine(nlohmann::ordered_json(std::string(text)));
    return;
  }
  out.push_back('"');
  std::size_t plain = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up stay as they are, since the text is known to be well-formed here. For a"b
    // the quote at i = 1 copies the a, moves plain to 2 and adds the escape; the append after the
    // loop copies the b.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.append(escaped, sizeof escaped);
      }
    }
  }
  out.append(text.data() + plain, text.size() - plain);
  out.push_back('"');
}

void AppendJsonReal(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char text[64];
  // The library's routine keeps 1.0 as 1.0, where std::to_chars would write 1. It takes finite
  // values only, hence the test above.
  char* end = nlohmann::detail::to_chars(text, text + sizeof text, value);
  out.append(text, static_cast<std::size_t>(end - text));
}

// A value after a key takes no comma, as Key() has already placed it; it only clears the flag.
void JsonWriter::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_) out_.push_back(',');
  first_ = false;
}

void JsonWriter::Open(char bracket) {
  Separate();
  out_.push_back(bracket);
  first_ = true;
}

// One first_ flag serves all depths: whatever was just closed is itself an element of what
// encloses it, so the next item there needs a comma.
void JsonWriter::Close(char bracket) {
  out_.push_back(bracket);
  first_ = false;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  Separate();
  AppendJsonString(out_, key);
  out_.push_back(':');
  afterKey_ = true;
  return *this;
}

void JsonWriter::String(std::string_view text) {
  Separate();
  AppendJsonString(out_, text);
}

void JsonWriter::Integer(int64_t value) {
  Separate();
  // The longest int64_t, the minimum, takes 20 characters, so the conversion cannot run out of
  // room.
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out_.append(text, static_cast<std::size_t>(result.ptr - text));
}

void JsonWriter::Real(double value) {
  Separate();
  AppendJsonReal(out_, value);
}

void JsonWriter::Bool(bool value) {
  Separate();
  out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  Separate();
  out_ += "null";
}

void JsonWriter::StringOrNull(const std::optional<std::string>& text) {
  if (text) {
    String(*text);
  } else {
    Null();
  }
}

void JsonWriter::TextOrNull(std::string_view text) {
  if (text.empty()) {
    Null();
  } else {
    String(text);
  }
}

void JsonWriter::IntegerOrNull(const std::optional<int64_t>& value) {
  if (value) {
    Integer(*value);
  } else {
    Null();
  }
}

void JsonWriter::RealOrNull(const std::optional<double>& value) {
  if (value) {
    Real(*value);
  } else {
    Null();
  }
}

void JsonWriter::Document(const nlohmann::ordered_json& value) {
  Separate();
  out_ += geocoder::JsonLine(value);
}

}  // namespace geofind::web
