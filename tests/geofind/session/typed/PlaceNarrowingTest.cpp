// The narrowing rule: each finer place typed keeps the candidates in (or
// nearest to) its area, when it tells them apart.
#include "geofind/session/typed/PlaceNarrowing.h"

#include <gtest/gtest.h>

namespace geocoder {
namespace {

TEST(PlaceNarrowing, KeepsTheCandidatesInOrNearestToEachPlace) {
  const std::optional<double> none;
  const struct {
    const char* what;
    // One entry for each candidate: its distance to each place typed, the place before the
    // postcode, with 0 for inside the area and an empty optional for not known. In {{0.0, 400.0},
    // {0.0, 0.0}, {900.0, 0.0}} the first distances drop index 2, then the second ones drop index
    // 0, which leaves {1}.
    std::vector<PlaceDistances> candidates;
    // Indices into candidates, in ascending order, since the vectors are compared element by
    // element.
    std::vector<std::size_t> kept;
  } cases[] = {
      {"one in the village's area", {{0.0}, {800.0}}, {0}},
      {"the other one", {{900.0}, {0.0}}, {1}},
      {"both inside: not told apart", {{0.0}, {0.0}}, {0, 1}},
      {"nearest, the other beyond the slack", {{40.0}, {120.0}}, {0}},
      {"within the slack: as near", {{40.0}, {60.0}}, {0, 1}},
      {"every area too far: says nothing", {{700.0}, {1500.0}}, {0, 1}},
      {"no area known", {{none}, {none}}, {0, 1}},
      {"a distance not known keeps its candidate", {{none}, {0.0}, {300.0}}, {0, 1}},
      {"the postcode narrows what the place left", {{0.0, 400.0}, {0.0, 0.0}, {900.0, 0.0}}, {1}},
      {"the place first: the postcode does not undo it", {{0.0, 900.0}, {600.0, 0.0}}, {0}},
      {"one candidate", {{300.0}}, {0}},
      {"no candidate", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeepWithinPlaces(c.candidates), c.kept);
  }
}

}  // namespace
}  // namespace geocoder
