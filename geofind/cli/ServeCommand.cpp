// geofind serve: the serve protocol over standard input and output.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "geofind/session/ResultJson.h"
#include "geofind/cli/Commands.h"
#include "geofind/cli/CommonOptions.h"
#include "geofind/cli/ServeProtocol.h"

namespace geofind {

namespace {

// No request comes near this; a longer line is answered with an error and
// skipped rather than held in memory whole.
constexpr std::size_t kMaxRequestBytes = 1 << 20;

enum class LineRead { kLine, kTooLong, kEnd };

// The next line of `in` without its line end, at most kMaxRequestBytes.
LineRead ReadRequestLine(std::streambuf& in, std::string* line) {
  line->clear();
  bool tooLong = false;
  for (;;) {
    const int c = in.sbumpc();
    if (c == std::char_traits<char>::eof()) {
      if (tooLong) return LineRead::kTooLong;
      return line->empty() ? LineRead::kEnd : LineRead::kLine;
    }
    if (c == '\n') return tooLong ? LineRead::kTooLong : LineRead::kLine;
    if (tooLong) continue;
    if (line->size() == kMaxRequestBytes) {
      tooLong = true;
      line->clear();
      line->shrink_to_fit();
      continue;
    }
    line->push_back(static_cast<char>(c));
  }
}

void WriteAnswer(const std::string& answer) {
  std::cout << answer << '\n' << std::flush;
  if (!std::cout) {
    const int error = errno;
    throw geocoder::Error(geocoder::Error::Kind::kInput,
                          std::string("standard output cannot be written (") +
                              std::strerror(error) + ")");
  }
}

}  // namespace

void AddServeCommand(CLI::App& app) {
  auto options = std::make_shared<CommonOptions>();
  CLI::App* command = app.add_subcommand(
      "serve",
      "Answer JSON Lines requests on standard input, one line each on standard output\n"
      "(ops: set, get, find, reverse, next, candidates, normalize, score)");
  AddSearchOptions(*command, *options);
  command->callback([options] {
    // Reverse requests find their indexes built at load.
    std::unique_ptr<geocoder::Locator> locator = OpenLocator(*options, SessionUse{false, true});
    std::string line;
    for (;;) {
      const LineRead read = ReadRequestLine(*std::cin.rdbuf(), &line);
      if (read == LineRead::kEnd) break;
      if (read == LineRead::kTooLong) {
        WriteAnswer(geocoder::JsonLine(geocoder::ErrorJson(
            "request longer than " + std::to_string(kMaxRequestBytes) + " bytes")));
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find_first_not_of(" \t") == std::string::npos) continue;  // blank: no request
      WriteAnswer(HandleServeLine(*locator, line));
    }
  });
}

}  // namespace geofind
