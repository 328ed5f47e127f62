// The result code of a find taken apart into its name, location and region
// components, each told in words, and why a find failed in one sentence
// told from the code alone: the session's words for a code, beside the
// reason (Reason.h), which tells a result with the facts of the tables.
// The map's code table shows these words, and this sentence where a result
// carries no reason (a reverse answer drawn as a find).
#pragma once

#include <string>

namespace geocoder {

struct ResultCodeParts {
  int name = 0;      // 0 to 6
  int location = 0;  // 0, 10, ... 60
  int region = 0;    // 0, 100, ... 500
  bool failed = false;
};

// The components of `code` (negative when the find failed).
ResultCodeParts SplitResultCode(int code);

// What the find knew beside the code, for telling it in words.
struct FindContext {
  bool intersection = false;   // the text joined two streets with "&&"
  bool addressColumns = true;  // the table has address ranges
  bool regionTable = false;
  int candidateCount = 0;  // candidates handed out with the result
};

struct ResultCodeText {
  std::string name, location, region;  // meaning of each component
};

ResultCodeText DescribeResultCode(const ResultCodeParts& parts, const FindContext& context);

// Why nothing was found, in a sentence or two; empty for a found result.
std::string ExplainNotFound(const ResultCodeParts& parts, const FindContext& context);

}  // namespace geocoder
