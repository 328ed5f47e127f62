/*
 * Looks up names and sentences in two independent maps: a missing street is searched for and
 * stored at once, while a missing sentence is left to the caller to keep.
 */
#include "geofind/session/ReasonCache.h"

namespace geocoder {

const ReasonCache::Scored& ReasonCache::ClosestNames(const std::string& street,
                                                     const std::function<Scored()>& search) {
  const auto found = streets_.find(street);
  if (found != streets_.end()) return found->second;
  // Emptying the map ends the references handed out earlier, so use one before asking for another
  // street.
  if (streets_.size() >= kStreets) streets_.clear();
  Scored names = search();
  if (names.size() > kKept) names.resize(kKept);
  return streets_.emplace(street, std::move(names)).first->second;
}

const std::string* ReasonCache::Sentence(const std::string& key) const {
  const auto found = sentences_.find(key);
  return found == sentences_.end() ? nullptr : &found->second;
}

void ReasonCache::KeepSentence(const std::string& key, const std::string& sentence) {
  // Checked before the key is looked up, so at 4096 entries even replacing a known key drops the
  // rest.
  if (sentences_.size() >= kSentences) sentences_.clear();
  sentences_.insert_or_assign(key, sentence);
}

}  // namespace geocoder
