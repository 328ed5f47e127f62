// Writes well-formed XML for SVG and HTML: elements with escaped attribute
// values and text, numbers in a short fixed form.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mapview {

typedef std::initializer_list<std::pair<const char*, std::string>> Attributes;

// `text` with &, <, >, " and ' as entities, control characters other than
// tab, line feed and carriage return dropped, and bytes that are not valid
// UTF-8 replaced by U+FFFD, so that any text of a data file can stand in
// an XML document.
std::string XmlEscape(std::string_view text);

// `value` with at most `decimals` decimals, trailing zeros dropped ("12.5",
// "-3", "0"); non-finite values give "0".
std::string Num(double value, int decimals = 2);

class SvgWriter {
 public:
  // <tag a="v" ...>; closed by Close in reverse order.
  void Open(const char* tag, Attributes attributes = {});
  void Close();
  // <tag a="v" .../>
  void Empty(const char* tag, Attributes attributes = {});
  // <tag a="v" ...>text</tag>
  void Text(const char* tag, Attributes attributes, std::string_view text);
  // Markup written as it is (the caller's, already well-formed).
  void Raw(std::string_view markup) { out_.append(markup); }

  // Closes what is still open and hands out the document.
  std::string Finish();

 private:
  void StartTag(const char* tag, Attributes attributes);
  std::string out_;
  std::vector<const char*> open_;
};

}  // namespace mapview
