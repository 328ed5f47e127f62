// The Locators of a web server: lent one request at a time, a bounded
// number of requests waiting, settings restored when a lease ends.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/geofind/cli/web/WebRig.h"
#include "geofind/session/ResultJson.h"
#include "geofind/cli/web/ListenAddress.h"
#include "geofind/cli/web/LocatorPool.h"

namespace {

using geofind::web::LocatorPool;
using geofind::web::Overloaded;
using std::chrono::milliseconds;

TEST(LocatorPool, LendsEachLocatorOnceAndRefusesBeyondTheWaitingBound) {
  geocoder::Locator origin(web_test::SampleSources(false));
  LocatorPool pool(origin, 2, 1);
  LocatorPool::Lease a = pool.Acquire(milliseconds(10));
  LocatorPool::Lease b = pool.Acquire(milliseconds(10));
  EXPECT_NE(&*a, &*b);
  // None free: one request may wait, and gives up after its limit.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(pool.Acquire(milliseconds(30)), Overloaded);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(30));
  // With one waiting already, the next is refused at once.
  std::thread waiter([&pool] { LocatorPool::Lease got = pool.Acquire(milliseconds(10000)); });
  while (pool.waiting() == 0) std::this_thread::yield();
  const auto refused = std::chrono::steady_clock::now();
  EXPECT_THROW(pool.Acquire(milliseconds(10000)), Overloaded);
  EXPECT_LT(std::chrono::steady_clock::now() - refused, milliseconds(5000));
  { LocatorPool::Lease returned = std::move(a); }  // the waiter takes it
  waiter.join();
  EXPECT_EQ(pool.waiting(), 0u);
  LocatorPool::Lease again = pool.Acquire(milliseconds(10));
}

TEST(LocatorPool, SettingsChangedForALeaseComeBack) {
  geocoder::Settings settings;
  settings.candidateCount = 4;
  geocoder::Locator origin(web_test::SampleSources(false), settings);
  LocatorPool pool(origin, 1, 0);
  {
    LocatorPool::Lease lease = pool.Acquire(milliseconds(10));
    geocoder::Settings mine;
    mine.candidateCount = 9;
    mine.collectCandidates = true;
    lease.Apply(mine);
    EXPECT_EQ(lease->settings().candidateCount, 9);
    // A second change of other settings: every one comes back.
    geocoder::Settings more;
    more.acceptBestMatch = true;
    more.numberAfterName = true;
    lease.Apply(more);
  }
  LocatorPool::Lease lease = pool.Acquire(milliseconds(10));
  EXPECT_EQ(lease->settings().candidateCount, 4);
  EXPECT_FALSE(lease->settings().collectCandidates);
  EXPECT_EQ(geocoder::SettingsJson(lease->settings()), geocoder::SettingsJson(pool.settings()));
}

// A request's change stays on a shared Locator for the next lease, which
// sets it back before any use, or keeps it when it asks for the same.
TEST(LocatorPool, ALeaseSeesThePoolsSettingsWhateverTheLastRequestChanged) {
  geocoder::Settings settings;
  settings.candidateCount = 4;
  geocoder::Locator origin(web_test::SampleSources(false), settings);
  LocatorPool pool(origin, 2, 0);
  const std::string poolSettings = geocoder::SettingsJson(pool.settings()).dump();
  geocoder::Settings search;
  search.candidateCount = 9;
  search.collectCandidates = true;
  geocoder::Settings other;
  other.acceptBestMatch = true;
  const auto shared = [&origin](const LocatorPool::Lease& lease) { return &*lease != &origin; };
  {
    LocatorPool::Lease lease = pool.Acquire(milliseconds(10));
    lease.Apply(search);
    ASSERT_TRUE(shared(lease));
  }
  {
    // Another change: the former one is set back first.
    LocatorPool::Lease lease = pool.Acquire(milliseconds(10));
    lease.Apply(other);
    ASSERT_TRUE(shared(lease));
    EXPECT_EQ(lease->settings().candidateCount, 4);
    EXPECT_FALSE(lease->settings().collectCandidates);
    EXPECT_TRUE(lease->settings().acceptBestMatch);
  }
  {
    LocatorPool::Lease lease = pool.Acquire(milliseconds(10));
    ASSERT_TRUE(shared(lease));
    EXPECT_EQ(geocoder::SettingsJson(lease->settings()).dump(), poolSettings);
    lease.Apply(search);
  }
  {
    // The same change again: in place as asked.
    LocatorPool::Lease lease = pool.Acquire(milliseconds(10));
    lease.Apply(search);
    ASSERT_TRUE(shared(lease));
    EXPECT_EQ(lease->settings().candidateCount, 9);
    EXPECT_TRUE(lease->settings().collectCandidates);
  }
  {
    // No change asked: the pool's settings.
    LocatorPool::Lease lease = pool.Acquire(milliseconds(10));
    ASSERT_TRUE(shared(lease));
    EXPECT_EQ(geocoder::SettingsJson(lease->settings()).dump(), poolSettings);
  }
  // The first Locator, read outside leases, never keeps a request's change.
  LocatorPool::Lease held = pool.Acquire(milliseconds(10));
  {
    LocatorPool::Lease first = pool.Acquire(milliseconds(10));
    ASSERT_FALSE(shared(first));
    first.Apply(search);
  }
  EXPECT_EQ(geocoder::SettingsJson(origin.settings()).dump(), poolSettings);
}

TEST(ListenAddress, ReadsHostAndPort) {
  struct Case {
    const char* text;
    const char* host;
    int port;
  };
  for (const Case& c :
       {Case{"127.0.0.1:8080", "127.0.0.1", 8080}, Case{"localhost:0", "localhost", 0},
        Case{"[::1]:65535", "::1", 65535}, Case{"0.0.0.0:80", "0.0.0.0", 80}}) {
    const geofind::web::ListenAddress address = geofind::web::ParseListenAddress(c.text);
    EXPECT_EQ(address.host, c.host) << c.text;
    EXPECT_EQ(address.port, c.port) << c.text;
  }
  for (const char* bad : {"8080", ":8080", "127.0.0.1:", "127.0.0.1:65536", "127.0.0.1:-1",
                          "127.0.0.1:80x", "::1:80", "[]:80"}) {
    EXPECT_THROW(geofind::web::ParseListenAddress(bad), geocoder::Error) << bad;
  }
}

}  // namespace
