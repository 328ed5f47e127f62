// What a Locator's reasons found out before, for its next reasons: a
// batch's misses repeat their streets (every number of a misspelt street
// misses alike), and explaining a miss costs several times the literal
// find that missed.
//   - The closest names of a searched street, as the name index gives them
//     (scored by the component's name similarity, best first).
//   - The whole sentence of a street not found, which depends on the
//     street, the candidates and three settings only (StreetMissingKey).
// Each bounded: once full it starts afresh. One Locator's own; not for
// several threads at once.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace geocoder {

class ReasonCache {
 public:
  using Scored = std::vector<std::pair<std::string, int>>;
  // Names kept per street: enough for the reason's few closest names
  // beside the candidates a find hands out (see ReasonFacts.cpp).
  static constexpr std::size_t kKept = 16;
  static constexpr std::size_t kStreets = 4096;
  static constexpr std::size_t kSentences = 4096;

  // The names for `street`: from `search` (best first, stably sorted; cut
  // to kKept here) on the street's first reason, kept afterwards.
  const Scored& ClosestNames(const std::string& street, const std::function<Scored()>& search);

  // The sentence kept under `key`, or null.
  const std::string* Sentence(const std::string& key) const;
  void KeepSentence(const std::string& key, const std::string& sentence);

 private:
  std::unordered_map<std::string, Scored> streets_;
  std::unordered_map<std::string, std::string> sentences_;
};

}  // namespace geocoder
