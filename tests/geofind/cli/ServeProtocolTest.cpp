// The serve protocol, line by line, over the sample town with its districts.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

#include "tests/geofind/cli/ToolTestSupport.h"
#include "geofind/cli/ServeProtocol.h"

namespace {

using nlohmann::json;
using tool_test::SourcePath;

class ServeProtocol : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    geocoder::Sources sources;
    sources.table = SourcePath("data/sample/streets.csv");
    sources.regions = SourcePath("data/sample/districts.csv");
    sources.dictionary = SourcePath("data/dictionaries/us-streets.dict");
    locator_ = new geocoder::Locator(sources);
  }
  static void TearDownTestSuite() {
    delete locator_;
    locator_ = nullptr;
  }
  void SetUp() override {
    // Every test starts from the same settings and an empty candidate list.
    Send(R"({"op":"set","collectCandidates":false,"candidateCount":0,"normalizeNames":false,)"
         R"("acceptBestMatch":false,"numberAfterName":false})");
    locator_->DrainCandidates();
  }

  json Send(const std::string& line) {
    const std::string answer = geofind::HandleServeLine(*locator_, line);
    EXPECT_EQ(answer.find('\n'), std::string::npos) << answer;
    json parsed = json::parse(answer, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << answer;
    return parsed;
  }

  static geocoder::Locator* locator_;
};

geocoder::Locator* ServeProtocol::locator_ = nullptr;

TEST_F(ServeProtocol, SetThenGetShowsEverySetting) {
  json set = Send(R"({"op":"set","numberAfterName":true,"candidateCount":7,"inset":20.5,)"
                  R"("offset":3,"insetIsDistance":true,"insetUnits":7,"offsetUnits":7})");
  EXPECT_EQ(set, json({{"ok", true}}));
  json got = Send(R"({"op":"get"})");
  EXPECT_EQ(got["ok"], true);
  EXPECT_EQ(got["numberAfterName"], true);
  EXPECT_EQ(got["candidateCount"], 7);
  EXPECT_EQ(got["inset"], 20.5);
  EXPECT_EQ(got["offset"], 3.0);
  EXPECT_EQ(got["insetIsDistance"], true);
  EXPECT_EQ(got["hasAddressColumns"], true);
  EXPECT_EQ(got["hasRegionTable"], true);
  for (const char* field :
       {"normalizeNames", "acceptBestMatch", "addressByRegion", "acceptSingleCandidate",
        "collectCandidates", "insetUnits", "offsetUnits"}) {
    EXPECT_TRUE(got.contains(field)) << field;
  }
  Send(R"({"op":"set","insetIsDistance":false,"inset":15,"offset":10})");
}

// An ambiguous street (Church Street lies in North and in Harbour) is
// settled by a continued find with a region text; the search text stays.
TEST_F(ServeProtocol, ContinuedFindTakesNewRegionText) {
  json first = Send(R"({"op":"find","text":"12 Church Street","region":""})");
  EXPECT_EQ(first["ok"], true);
  EXPECT_EQ(first["found"], false);
  EXPECT_EQ(first["ambiguous"], true);
  EXPECT_FALSE(first.contains("candidates"));

  json second = Send(R"({"op":"find","region":"Harbour","restart":false})");
  EXPECT_EQ(second["found"], true) << second;
  EXPECT_EQ(second["row"]["fields"]["NAME"], "Church Street");
  EXPECT_GT(second["point"][0].get<double>(), 1000.0);  // the Harbour one, east of x 700

  // A restart with the other district finds the North one.
  json third = Send(R"({"op":"find","text":"12 Church Street","region":"North"})");
  EXPECT_EQ(third["found"], true);
  EXPECT_LT(third["point"][0].get<double>(), 700.0);
}

TEST_F(ServeProtocol, CandidatesStayForNextAndCandidates) {
  Send(R"({"op":"set","collectCandidates":true,"candidateCount":5})");
  json find = Send(R"({"op":"find","text":"Mian Street"})");
  EXPECT_EQ(find["found"], false);
  EXPECT_EQ(find["nameResult"], 3);

  json next = Send(R"({"op":"next"})");
  ASSERT_TRUE(next["candidate"].is_object()) << next;
  EXPECT_EQ(next["candidate"]["name"], "Main Street");
  const int best = next["candidate"]["score"];

  json rest = Send(R"({"op":"candidates"})");
  ASSERT_TRUE(rest["candidates"].is_array());
  EXPECT_FALSE(rest["candidates"].empty());
  for (const json& candidate : rest["candidates"]) {
    EXPECT_LE(candidate["score"].get<int>(), best);
    EXPECT_TRUE(candidate.contains("row"));
  }
  EXPECT_TRUE(Send(R"({"op":"next"})")["candidate"].is_null());
  EXPECT_EQ(Send(R"({"op":"candidates"})")["candidates"], json::array());
}

TEST_F(ServeProtocol, NormalizeRewritesThroughTheDictionary) {
  json changed = Send(R"({"op":"normalize","text":"North Main Street"})");
  EXPECT_EQ(changed, json({{"ok", true}, {"changed", true}, {"text", "N Main St"}}));
  json same = Send(R"({"op":"normalize","text":"Main"})");
  EXPECT_EQ(same["changed"], false);
  EXPECT_EQ(same["text"], "Main");
  // The component's buffer holds 79 bytes; a longer text is refused whole.
  json tooLong = Send(R"({"op":"normalize","text":")" + std::string(80, 'a') + R"("})");
  EXPECT_EQ(tooLong["ok"], false);
}

TEST_F(ServeProtocol, IdIsEchoed) {
  EXPECT_EQ(Send(R"({"op":"get","id":"a-1"})")["id"], "a-1");
  EXPECT_EQ(Send(R"({"op":"nope","id":3})")["id"], 3);
}

struct BadRequest {
  std::string line;
  const char* errorPart;
};

// `inner` inside `depth` levels of `open` and `close` as the id of a get.
std::string Nested(std::size_t depth, const std::string& open, const std::string& close,
                   const std::string& inner = "1") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  text += inner;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

// A request by what its answer must say: the lines themselves run to
// megabytes of brackets and hold bytes that are no text. gtest would print
// the parameter as its raw bytes, which differ from build to build.
void PrintTo(const BadRequest& request, std::ostream* out) {
  *out << "answer says \"" << request.errorPart << '"';
}

class ServeBadRequest : public ServeProtocol, public ::testing::WithParamInterface<BadRequest> {};

TEST_P(ServeBadRequest, AnswersErrorAndChangesNothing) {
  const json before = Send(R"({"op":"get"})");
  const json answer = Send(GetParam().line);
  EXPECT_EQ(answer["ok"], false);
  ASSERT_TRUE(answer["error"].is_string());
  EXPECT_NE(answer["error"].get<std::string>().find(GetParam().errorPart), std::string::npos)
      << answer;
  EXPECT_EQ(Send(R"({"op":"get"})"), before);
  // The session goes on.
  EXPECT_EQ(Send(R"({"op":"find","text":"12 Main Street","region":"North"})")["found"], true);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ServeBadRequest,
    ::testing::Values(BadRequest{"not json", "malformed"}, BadRequest{"{\"op\":", "malformed"},
                      BadRequest{"[1,2]", "object"}, BadRequest{"{}", "op"},
                      BadRequest{R"({"op":5})", "op"}, BadRequest{R"({"op":"fly"})", "unknown op"},
                      BadRequest{R"({"op":"set","colour":1})", "colour"},
                      // One bad setting leaves the good one beside it unapplied.
                      BadRequest{R"({"op":"set","candidateCount":9,"inset":"x"})", "inset"},
                      BadRequest{R"({"op":"set","numberAfterName":1})", "numberAfterName"},
                      BadRequest{R"({"op":"set","candidateCount":1e30})", "candidateCount"},
                      BadRequest{R"({"op":"set","candidateCount":99999999999})", "range"},
                      BadRequest{R"({"op":"set","offsetUnits":99})", "offsetUnits"},
                      // Ranges of the settings table; a good one beside stays unapplied.
                      BadRequest{R"({"op":"set","candidateCount":9,"inset":60})",
                                 "\"inset\" must lie between 0 and 50"},
                      BadRequest{R"({"op":"set","candidateCount":-1})",
                                 "\"candidateCount\" must be 0 or more"},
                      BadRequest{R"({"op":"set","offset":-0.5})", "\"offset\" must be 0 or more"},
                      BadRequest{R"({"op":"set","offset":1e300})",
                                 "beyond the table's coordinates"},
                      BadRequest{R"({"op":"find","text":7})", "text"},
                      BadRequest{R"({"op":"find","restart":"yes"})", "restart"},
                      BadRequest{R"({"op":"normalize"})", "text"},
                      BadRequest{R"({"op":"find","text":"a\u0000b"})", "NUL"},
                      // Nesting: refused before it is parsed, whatever holds it.
                      BadRequest{R"({"op":"get","id":)" + Nested(100000, "[", "]") + "}",
                                 "nested deeper than 64"},
                      BadRequest{R"({"op":"find","text":)" + Nested(100000, "{\"a\":", "}") + "}",
                                 "nested deeper than 64"},
                      BadRequest{Nested(65, "[", "]"), "nested deeper than 64"},
                      BadRequest{R"({"op":"get","id":)" + Nested(100000, "[", "") , "nested"},
                      // A key twice: one value would win without a word.
                      BadRequest{R"({"op":"set","candidateCount":3,"candidateCount":9})",
                                 "names \"candidateCount\" twice"},
                      BadRequest{R"({"op":"reverse","x":100,"y":5,"x":200})",
                                 "names \"x\" twice"},
                      BadRequest{R"({"op":"get","id":{"a":1,"b":{"a":2},"a":3}})",
                                 "names \"a\" twice"},
                      // Not JSON at all.
                      BadRequest{R"({"op":"get","id":NaN})", "malformed"},
                      BadRequest{"{\"op\":\"get\",\"id\":\"\xff\xfe\"}", "malformed"},
                      BadRequest{R"({"op":"find","text":"12 Main Street")", "malformed"}),
    [](const ::testing::TestParamInfo<BadRequest>& info) {
      // Its place in the list and what the answer says, as a name.
      std::string name = std::to_string(info.index) + "_";
      for (const char* c = info.param.errorPart; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

// Nesting up to the bound is answered, the id echoed as it came; brackets
// inside a string do not count.
TEST_F(ServeProtocol, NestingWithinTheBoundIsAnswered) {
  const std::string id = Nested(62, "[", "]", R"({"a":null})");  // 64 levels with the request
  const json answer = Send(R"({"op":"get","id":)" + id + "}");
  EXPECT_EQ(answer["ok"], true) << answer;
  EXPECT_EQ(answer["id"], json::parse(id));
  const json text = Send(R"({"op":"normalize","text":")" + std::string(70, '[') + R"("})");
  EXPECT_EQ(text["ok"], true) << text;
}

TEST_F(ServeProtocol, IdsOfEveryTypeComeBack) {
  for (const char* id : {"null", "true", "false", "0", "-7", "1.5", "1e308",
                         "18446744073709551615", "-9223372036854775808", "\"\"", "\"\\u00e9\"",
                         "[]", "{}", "[1,{\"a\":[2,null]}]", "{\"k\":{\"l\":[true]}}"}) {
    SCOPED_TRACE(id);
    const json answer = Send(std::string(R"({"op":"fly","id":)") + id + "}");
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["id"], json::parse(id));
  }
}

TEST_F(ServeProtocol, OverlongSearchTextIsRefusedNotCut) {
  const json answer =
      Send(R"({"op":"find","text":")" + std::string(300, 'x') + R"( Main Street"})");
  EXPECT_EQ(answer["ok"], false);
  EXPECT_NE(answer["error"].get<std::string>().find("255"), std::string::npos);
}

}  // namespace
