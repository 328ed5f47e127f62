// The point-source vocabulary: each value has one name that reads back, and
// the batch cell adds " close" only to a named source.

#include <gtest/gtest.h>

#include <set>

#include "geofind/session/PointSource.h"

namespace {

using geocoder::PointSource;

TEST(PointSource, NamesReadBackAndCellsTellClosePoints) {
  std::set<std::string_view> names;
  for (const geocoder::PointSourceName& entry : geocoder::kPointSourceNames) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    EXPECT_EQ(geocoder::PointSourceNamed(entry.name), entry.source);
  }
  const struct {
    PointSource source;
    bool close;
    const char* cell;
  } kCases[] = {{PointSource::kAddressPoint, false, "address point"},
                {PointSource::kAddressPoint, true, "address point close"},
                {PointSource::kInterpolated, false, "interpolated"},
                {PointSource::kNone, true, ""}};
  for (const auto& c : kCases) EXPECT_EQ(geocoder::SourceCell(c.source, c.close), c.cell);
}

}  // namespace
