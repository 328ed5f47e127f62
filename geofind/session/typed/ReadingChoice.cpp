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

std::size_t ChooseReading(const std::vector<TypedReadingProposal>& proposals,
                          const TableKnowledge& table) {
  const TypedAddress& typed = proposals.front().address;
  if (proposals.size() == 1 || typed.street.empty() || table.knowsStreet(typed.street)) return 0;
  std::size_t firstKnown = 0;
  for (std::size_t i = 1; i < proposals.size(); ++i) {
    const TypedAddress& a = proposals[i].address;
    if (a.street.empty() || !table.knowsStreet(a.street)) continue;
    // Nothing left over that the table does not know: the moved words were
    // its place, or only a postcode, state or country.
    const bool placeKnown = a.place.empty() ? !a.postcode.empty() || !a.state.empty()
                                            : table.knowsPlace(a.place) ||
                                                  (!a.postcode.empty() && table.knowsPlace(a.postcode));
    if (placeKnown) return i;
    if (firstKnown == 0) firstKnown = i;
  }
  return firstKnown;
}

}  // namespace geocoder
