// A result kept for many lookups (Locator::Reverse into a result) reads as
// a fresh one after each: nothing of an earlier answer (its number, row,
// address point, candidates) stays behind, whatever came before.
#include <gtest/gtest.h>

#include "tests/geofind/session/reverse/ReverseSupport.h"

namespace {

using geocoder::ReverseRequest;
using geocoder::ReverseResult;
using geocoder::ReverseStreet;
using reverse_test::At;
using reverse_test::Fixture;

// Doubles are compared exactly, since both results answer the same request from the same locator
// and should not differ in a single bit. The checks do not stop at the first mismatch, so one run
// shows every field left behind.
void ExpectSameStreet(const ReverseStreet& reused, const ReverseStreet& fresh) {
  EXPECT_EQ(reused.street, fresh.street);
  EXPECT_EQ(reused.number, fresh.number);
  EXPECT_EQ(reused.houseNumber, fresh.houseNumber);
  EXPECT_EQ(reused.address, fresh.address);
  EXPECT_EQ(reused.side, fresh.side);
  EXPECT_EQ(reused.distance, fresh.distance);
  EXPECT_EQ(reused.position, fresh.position);
  EXPECT_EQ(reused.onStreet.x, fresh.onStreet.x);
  EXPECT_EQ(reused.onStreet.y, fresh.onStreet.y);
  EXPECT_EQ(reused.row.fid, fresh.row.fid);
  EXPECT_EQ(reused.row.rowIndex, fresh.row.rowIndex);
  EXPECT_EQ(reused.row.fields, fresh.row.fields);
}

// The expected values are not written out: each request is also answered into a new result, and
// the reused one has to match it.
TEST(ReusedResult, ReadsAsAFreshOneAfterEveryKindOfAnswer) {
  geocoder::Sources sources;
  sources.table = Fixture("streets.csv");
  sources.addresses = Fixture("addresses.csv");
  sources.reverse = true;
  geocoder::Locator locator(sources);
  ReverseRequest withCandidates = At(100, 40);
  // At(100, 40) comes again later without this setting, so candidates left over from here would
  // show in the size comparison.
  withCandidates.candidates = 3;
  ReverseRequest near = At(100, -6);
  near.maxDistance = 1;
  // Each kind after each other: an address point, a range, candidates,
  // nothing near, a far-off point refused.
  const ReverseRequest requests[] = {At(58, -14), At(100, -6), withCandidates, near,
                                     At(150, 110), At(100, 5000), At(58, -14), At(100, 40),
                                     At(1e9, 1e9), At(100, -6)};
  // Declared outside both loops so that it carries each answer into the next lookup.
  ReverseResult reused;
  // The second pass gives the first request a used result as well; in the first pass it meets an
  // empty one.
  for (int pass = 0; pass < 2; ++pass) {
    for (const ReverseRequest& request : requests) {
      SCOPED_TRACE(std::to_string(request.x) + " " + std::to_string(request.y));
      ReverseResult fresh;
      bool refused = false;
      try {
        fresh = locator.Reverse(request);
      } catch (const geocoder::Error&) {
        // A refusal is an expected outcome here, noted so that the reused form can be held to the
        // same one.
        refused = true;
      }
      if (refused) {
        // Only the throw is checked, not what the result holds after it; the next request shows
        // whether it is still usable.
        EXPECT_THROW(locator.Reverse(request, &reused), geocoder::Error);
        continue;
      }
      locator.Reverse(request, &reused);
      EXPECT_EQ(reused.found, fresh.found);
      EXPECT_EQ(reused.method, fresh.method);
      // Compared even when nothing was found, so a street kept from the answer before fails here.
      ExpectSameStreet(reused.best, fresh.best);
      EXPECT_EQ(reused.region, fresh.region);
      EXPECT_EQ(reused.addressPoint.has_value(), fresh.addressPoint.has_value());
      if (reused.addressPoint && fresh.addressPoint) {
        EXPECT_EQ(reused.addressPoint->fid, fresh.addressPoint->fid);
        EXPECT_EQ(reused.addressPoint->number, fresh.addressPoint->number);
      }
      EXPECT_EQ(reused.between, fresh.between);
      // Has to stop on a mismatch, because the loop indexes both lists by the fresh one's size.
      ASSERT_EQ(reused.candidates.size(), fresh.candidates.size());
      for (std::size_t i = 0; i < fresh.candidates.size(); ++i) {
        ExpectSameStreet(reused.candidates[i], fresh.candidates[i]);
      }
    }
  }
}

}  // namespace
