// The web's answers are written without a document: every string and
// number must come out byte for byte as the session's JsonLine writes the
// same value, whatever bytes a table or a request holds.
#include "geofind/cli/web/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geofind/session/ResultJson.h"

namespace {

using geofind::web::JsonWriter;
using Json = nlohmann::ordered_json;

// The two overloads let the string and number tests share one form; the argument's type picks the
// append function.
std::string Written(const std::string& text) {
  std::string out;
  geofind::web::AppendJsonString(out, text);
  return out;
}

std::string Written(double value) {
  std::string out;
  geofind::web::AppendJsonReal(out, value);
  return out;
}

TEST(JsonWriter, StringsAsTheJsonLibraryEscapesThem) {
  // Collects the bytes 0x00 to 0x1f, which JSON does not allow unescaped in a string.
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls.push_back(static_cast<char>(c));
  // The text with a zero byte needs its length of 10, since building it from the pointer alone
  // would stop after "nul". The blank after a hex escape ends it: in "\x7f delete" the letters d
  // and e would otherwise be read as further hex digits.
  const std::vector<std::string> cases = {
      "",
      "Landstrasse",
      "quote \" and backslash \\ and slash /",
      controls,
      std::string("nul\0inside", 10),
      "\x7f delete",
      "Bühl, Straße, 東京, 😀",       // well-formed UTF-8 passes as it is
      "\xff\xfe broken",               // invalid bytes are replaced
      "\xc3\x28 bad continuation",
      "\xc0\xaf overlong slash",
      "\xe0\x80\xaf overlong",
      "\xed\xa0\x80 surrogate",
      "\xf4\x90\x80\x80 above U+10FFFF",
      "\xf0\x9f\x98 cut short",
      "ends cut \xe2\x82",
      "\xef\xbf\xbd replacement itself",
      "\xf4\x8f\xbf\xbf highest",
  };
  for (const std::string& text : cases) {
    // The expected text is computed from the same bytes instead of being written out, so the test
    // follows the session's output if that changes.
    EXPECT_EQ(Written(text), geocoder::JsonLine(Json(text))) << text;
  }
}

TEST(JsonWriter, NumbersAsTheJsonLibraryWritesThem) {
  // Besides ordinary coordinates, these are the edges: both zeros, values around the switch to
  // exponents, the smallest and largest doubles, and NaN and the infinities, for which JSON has no
  // number.
  const std::vector<double> reals = {0.0,
                                     -0.0,
                                     1.0,
                                     -1.5,
                                     0.1,
                                     1e-7,
                                     123456789012345680.0,
                                     1e21,
                                     2759738.449,
                                     9.543727855414383,
                                     47.11694262716421,
                                     std::numeric_limits<double>::min(),
                                     std::numeric_limits<double>::denorm_min(),
                                     std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity()};
  for (const double value : reals) {
    // Comparing text tells -0.0 from 0.0 and lets NaN be checked, neither of which comparing the
    // doubles would do.
    EXPECT_EQ(Written(value), geocoder::JsonLine(Json(value))) << value;
  }
}

TEST(JsonWriter, NestingAsTheDocumentDumpsIt) {
  // Json is the ordered variant, which keeps keys as inserted, so the writer's calls below must
  // follow the same order as these assignments.
  Json document;
  document["type"] = "FeatureCollection";
  document["empty"] = Json::object();
  document["none"] = Json::array();
  document["list"] = Json::array({1, -2, nullptr, true, Json::array({Json::object(), 0.5})});
  // The smallest 64-bit integer has no positive counterpart in its type, so it shows whether the
  // sign is handled without overflow.
  document["row"] = Json{{"fid", std::numeric_limits<int64_t>::min()}, {"name", "Au"}};
  document["last"] = false;

  std::string out;
  // The calls below never ask for a comma; the writer has to place them itself, also after a
  // nested value closes.
  JsonWriter json(out);
  json.BeginObject();
  json.Key("type").String("FeatureCollection");
  json.Key("empty").BeginObject();
  json.EndObject();
  json.Key("none").BeginArray();
  json.EndArray();
  json.Key("list").BeginArray();
  json.Integer(1);
  json.Integer(-2);
  json.Null();
  json.Bool(true);
  json.BeginArray();
  // A finished document can stand as an array element here and as a key's value below, and must
  // get its separators like any other value.
  json.Document(Json::object());
  json.Real(0.5);
  json.EndArray();
  json.EndArray();
  json.Key("row").Document(document["row"]);
  json.Key("last").Bool(false);
  // Closes the outermost object; only now is the text complete and comparable.
  json.EndObject();
  EXPECT_EQ(out, geocoder::JsonLine(document));
}

}  // namespace
