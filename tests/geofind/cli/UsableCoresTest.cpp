// The default thread count follows the CPU mask, not the machine.
#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

#include "geofind/session/UsableCores.h"

namespace {

// Narrows the calling thread's mask for the test's life; restores it after.
class NarrowedMask {
 public:
  explicit NarrowedMask(const cpu_set_t& narrowed) {
    CPU_ZERO(&saved_);
    ok_ = sched_getaffinity(0, sizeof saved_, &saved_) == 0 &&
          sched_setaffinity(0, sizeof narrowed, &narrowed) == 0;
  }
  ~NarrowedMask() { sched_setaffinity(0, sizeof saved_, &saved_); }
  bool ok() const { return ok_; }

 private:
  cpu_set_t saved_;
  bool ok_ = false;
};

TEST(UsableCores, CountsTheMaskNotTheMachine) {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  const int allowed = CPU_COUNT(&mask);
  EXPECT_EQ(geocoder::UsableCores(), static_cast<unsigned>(allowed));
  EXPECT_LE(geocoder::UsableCores(), std::max(1u, std::thread::hardware_concurrency()));

  // One of the allowed CPUs, then two where there are two.
  cpu_set_t narrowed;
  CPU_ZERO(&narrowed);
  int kept = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
    if (!CPU_ISSET(cpu, &mask)) continue;
    CPU_SET(cpu, &narrowed);
    ++kept;
    const NarrowedMask narrow(narrowed);
    ASSERT_TRUE(narrow.ok());
    EXPECT_EQ(geocoder::UsableCores(), static_cast<unsigned>(kept));
  }
  EXPECT_EQ(geocoder::UsableCores(), static_cast<unsigned>(allowed));
}

}  // namespace
