// The serve request parser of geofind on arbitrary lines, over the sample
// town. Input: request lines, one per line, answered in turn by one
// session whose settings and search state start from the defaults.
//
// Each input is also sent once wrapped in nesting far deeper than a line of
// the corpus can hold: as the id of a request, arrays or objects as deep as
// the input's bytes say (up to 100,000 levels).
//
// Every answer must be one line holding a JSON object with a boolean "ok"
// (and an "error" text when it is false); a find's code must be plus or
// minus the sum of its components and positive exactly when found; and no
// block of the component may be left behind once the search is reset.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/FuzzChecks.h"
#include "geofind/session/Locator.h"
#include "geofind/cli/ServeProtocol.h"

#ifndef FIND_FUZZ_SAMPLE_DIR
#error "FIND_FUZZ_SAMPLE_DIR must name data/sample"
#endif

namespace {

geocoder::Locator& Session() {
  static std::unique_ptr<geocoder::Locator> locator = [] {
    geocoder::Sources sources;
    sources.table = FIND_FUZZ_SAMPLE_DIR "/streets.csv";
    sources.tableLayer.fields = {"NAME", "RFROM", "RTO", "LFROM", "LTO"};
    sources.tableLayer.integerFields = {"RFROM", "RTO", "LFROM", "LTO"};
    sources.regions = FIND_FUZZ_SAMPLE_DIR "/districts.csv";
    sources.regionsLayer.fields = {"NAME"};
    sources.dictionary = FIND_FUZZ_DICTIONARY;
    return std::make_unique<geocoder::Locator>(sources);
  }();
  return *locator;
}

// Back to the defaults, with no search state left.
void Reset(geocoder::Locator& locator) {
  static const geocoder::SettingValues defaults = locator.settings();
  locator.Apply(geocoder::AllSettings(defaults));
  geocoder::FindRequest empty;
  empty.text = "";
  empty.region = "";
  locator.Find(empty);
}

void CheckAnswer(const std::string& line, const std::string& answer) {
  FUZZ_CHECK(answer.find('\n') == std::string::npos, "answer of more than one line: %s",
             answer.c_str());
  nlohmann::json json = nlohmann::json::parse(answer, nullptr, false);
  FUZZ_CHECK(json.is_object(), "answer is no JSON object: %s", answer.c_str());
  FUZZ_CHECK(json.contains("ok") && json["ok"].is_boolean(), "no ok in %s", answer.c_str());
  if (!json["ok"].get<bool>()) {
    FUZZ_CHECK(json.contains("error") && json["error"].is_string(), "no error in %s",
               answer.c_str());
  }
  if (json.contains("code") && json["code"].is_number_integer()) {
    const int code = json["code"].get<int>();
    const int sum = json.value("nameResult", 0) + json.value("locationResult", 0) +
                    json.value("regionResult", 0);
    const bool found = json.value("found", false);
    FUZZ_CHECK(code == (found ? sum : -sum), "code %d, sum %d: %s", code, sum, line.c_str());
    FUZZ_CHECK(found ? code > 0 : code < 0, "code %d found %d", code, found);
  }
}

// `inner` inside `depth` arrays or objects (by the parity of `shape`), as the
// id of a get request.
std::string NestedRequest(const std::string& inner, std::size_t depth, unsigned shape) {
  std::string open, close;
  for (std::size_t i = 0; i < depth; ++i) {
    const bool array = ((shape >> (i % 8)) & 1u) == 0;
    open += array ? "[" : "{\"a\":";
    close += array ? "]" : "}";
  }
  std::string reversed(close.rbegin(), close.rend());
  return "{\"op\":\"get\",\"id\":" + open + inner + reversed + "}";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Reset(Session());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geocoder::Locator& locator = Session();
  Reset(locator);
  const long blocks = falloc_stats::LiveBlocks();
  fuzz::Input input(data, size);
  int lines = 0;
  do {
    const std::string line = input.Until('\n');
    CheckAnswer(line, geofind::HandleServeLine(locator, line));
  } while (!input.AtEnd() && ++lines < 64);
  if (size > 0) {
    const std::size_t depth = (std::size_t{data[0]} * 401 + size * 97) % 100000;
    const std::string inner(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64));
    const std::string nested = NestedRequest(inner, depth, size > 1 ? data[1] : 0);
    CheckAnswer(nested, geofind::HandleServeLine(locator, nested));
  }
  Reset(locator);
  FUZZ_CHECK(falloc_stats::LiveBlocks() == blocks, "%ld blocks left after the session's reset",
             falloc_stats::LiveBlocks() - blocks);
  return 0;
}
