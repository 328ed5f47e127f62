#include "geofind/session/typed/ReadingChoice.h"

namespace geocoder {

std::optional<CorrectionKind> SplitCorrectionKind(TypedSplit split) {
  switch (split) {
    case TypedSplit::kAsRead:
      return std::nullopt;
    case TypedSplit::kPlaceAfterStreet:
      return CorrectionKind::kPlaceAfterStreet;
    case TypedSplit::kPlaceBeforeStreet:
      return CorrectionKind::kPlaceBeforeStreet;
    case TypedSplit::kLeadingLabel:
      return CorrectionKind::kLabelBeforeAddress;
  }
  return std::nullopt;
}

namespace {

// Nothing left over that the table does not know: the moved words were
// its place, or only a postcode, state or country.
bool PlaceKnown(const TypedAddress& a, const TableKnowledge& table) {
  return a.place.empty() ? !a.postcode.empty() || !a.state.empty()
                         : table.knowsPlace(a.place) ||
                               (!a.postcode.empty() && table.knowsPlace(a.postcode));
}

}  // namespace

ReadingChosen ChooseReading(const std::vector<TypedReadingProposal>& proposals,
                            const TableKnowledge& table) {
  const TypedAddress& typed = proposals.front().address;
  if (proposals.size() == 1 || typed.street.empty() || table.knowsStreet(typed.street)) return {};
  std::size_t firstKnown = 0;
  for (std::size_t i = 1; i < proposals.size(); ++i) {
    const TypedAddress& a = proposals[i].address;
    if (a.street.empty() || !table.knowsStreet(a.street)) continue;
    if (PlaceKnown(a, table)) return {i, false, true};
    if (firstKnown == 0) firstKnown = i;
  }
  if (!table.closeStreet) return {firstKnown, false, false};
  // No street known exactly where all else is known: a misspelt one, where
  // all else is known, and closer than the typed reading's street ("alte
  // landstrase" stays whole rather than lose its first word as a label);
  // else a street known exactly beside words the table does not know.
  std::size_t closest = 0;
  int best = table.closeStreet(typed.street);
  for (std::size_t i = 1; i < proposals.size(); ++i) {
    const TypedAddress& a = proposals[i].address;
    if (a.street.empty() || !PlaceKnown(a, table)) continue;
    const int score = table.closeStreet(a.street);
    if (score > best) {
      best = score;
      closest = i;
    }
  }
  if (closest != 0) return {closest, true, true};
  return {firstKnown, false, false};
}

}  // namespace geocoder
