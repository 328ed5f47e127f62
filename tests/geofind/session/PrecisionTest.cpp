// The precision vocabulary: every value has one name, each name reads back
// to its value, and a name outside the table reads as none.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "geofind/session/Precision.h"

namespace {

using geocoder::Precision;

TEST(Precision, NamesAreDistinctAndReadBack) {
  std::set<std::string_view> names;
  for (const geocoder::PrecisionName& entry : geocoder::kPrecisionNames) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    EXPECT_EQ(geocoder::NameOf(entry.precision), entry.name);
    EXPECT_EQ(geocoder::PrecisionNamed(entry.name), entry.precision);
  }
  EXPECT_EQ(geocoder::NameOf(Precision::kNone), "");
  EXPECT_EQ(geocoder::NameOf(Precision::kStreet), "street");
  EXPECT_FALSE(geocoder::PrecisionNamed("Street").has_value());
  EXPECT_FALSE(geocoder::PrecisionNamed("roof").has_value());
}

}  // namespace
