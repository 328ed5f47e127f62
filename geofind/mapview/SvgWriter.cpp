/*
 * Builds an XML document as one growing string. Open writes a start tag and pushes its name on a
 * stack, Close pops it and writes the end tag, and Finish closes what is left and moves the string
 * out, so it comes last. Attribute values and text pass through XmlEscape, while tag and attribute
 * names are written as given.
 */
#include "geofind/mapview/SvgWriter.h"

#include <cmath>
#include <cstdio>

namespace mapview {

namespace {

// Length of the valid UTF-8 sequence at `text[i]`, or 0 when it is not one
// (overlong forms, surrogates and values above U+10FFFF are not valid).
size_t Utf8Length(std::string_view text, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length = 0;
  unsigned minimum = 0;
  unsigned value = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, value = lead & 0x07;
  } else {
    return 0;
  }
  // Checked before the continuation bytes are read, so a sequence cut off at the end of the text
  // is not read past it.
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  // U+FFFE and U+FFFF are not XML characters either.
  if (value == 0xFFFE || value == 0xFFFF) return 0;
  return length;
}

}  // namespace

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    switch (c) {
      case '&':
        out += "&amp;";
        ++i;
        continue;
      case '<':
        out += "&lt;";
        ++i;
        continue;
      case '>':
        out += "&gt;";
        ++i;
        continue;
      case '"':
        out += "&quot;";
        ++i;
        continue;
      case '\'':
        out += "&#39;";
        ++i;
        continue;
      default:
        break;
    }
    // Unsigned, because as a signed char the bytes from 0x80 up would be negative and be dropped
    // as control characters.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      if (c == '\t' || c == '\n' || c == '\r') out += c;
      ++i;
      continue;
    }
    const size_t length = Utf8Length(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Moves on by one byte only, so a valid character after a broken sequence survives: E2 82
      // followed by "A" gives two U+FFFD and then "A".
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string Num(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out(text);
  // Zeros are dropped only after a decimal point; with 0 decimals, "100" must not become "1".
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  // Small negative values round to this: -0.004 prints as "-0.00" and is cut to "-0".
  if (out == "-0") out = "0";
  return out;
}

void SvgWriter::StartTag(const char* tag, Attributes attributes) {
  out_ += '<';
  out_ += tag;
  for (const auto& attribute : attributes) {
    out_ += ' ';
    out_ += attribute.first;
    out_ += "=\"";
    out_ += XmlEscape(attribute.second);
    out_ += '"';
  }
}

void SvgWriter::Open(const char* tag, Attributes attributes) {
  StartTag(tag, attributes);
  out_ += ">\n";
  // Keeps the pointer, not a copy, so the tag string must live until its Close; literals do.
  open_.push_back(tag);
}

void SvgWriter::Close() {
  if (open_.empty()) return;
  out_ += "</";
  out_ += open_.back();
  out_ += ">\n";
  open_.pop_back();
}

void SvgWriter::Empty(const char* tag, Attributes attributes) {
  StartTag(tag, attributes);
  out_ += "/>\n";
}

void SvgWriter::Text(const char* tag, Attributes attributes, std::string_view text) {
  StartTag(tag, attributes);
  out_ += '>';
  out_ += XmlEscape(text);
  out_ += "</";
  out_ += tag;
  out_ += ">\n";
}

std::string SvgWriter::Finish() {
  while (!open_.empty()) Close();
  return std::move(out_);
}

}  // namespace mapview
