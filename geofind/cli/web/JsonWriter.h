// JSON text written straight into a string as it is produced, with no
// document in between: the web's answers are built this way, once per
// request. The text is byte for byte what the session's JsonLine gives for
// the same document (nlohmann's compact dump, invalid UTF-8 replaced), so
// that an answer does not depend on which of the two wrote it: numbers in
// the JSON library's own shortest form, strings escaped as it escapes them.
//
// The writer places the commas and colons: inside an object give Key()
// before each value. It checks nothing else (a key outside an object, an
// unclosed array); the routes that use it write fixed shapes.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace geofind::web {

class JsonWriter {
 public:
  // Appends to `out`, which must outlive the writer.
  explicit JsonWriter(std::string& out) : out_(out) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  JsonWriter& Key(std::string_view key);

  void String(std::string_view text);
  void Integer(int64_t value);
  // Not finite: null, as the JSON library writes it.
  void Real(double value);
  void Bool(bool value);
  void Null();
  // The value, or null when it is unset; TextOrNull takes empty text as unset.
  void StringOrNull(const std::optional<std::string>& text);
  void TextOrNull(std::string_view text);
  void IntegerOrNull(const std::optional<int64_t>& value);
  void RealOrNull(const std::optional<double>& value);
  // A value held as a document (a part rarely sent, or one the session
  // shapes), dumped in place.
  void Document(const nlohmann::ordered_json& value);

  std::string& out() { return out_; }

 private:
  void Separate();
  void Open(char bracket);
  void Close(char bracket);

  std::string& out_;
  bool first_ = true;      // nothing written yet in the innermost object or array
  bool afterKey_ = false;  // a key was written; its value comes next
};

// `text` as a JSON string, quotes included, appended to `out`.
void AppendJsonString(std::string& out, std::string_view text);
// `value` as the JSON library writes a double (null when not finite).
void AppendJsonReal(std::string& out, double value);

}  // namespace geofind::web
