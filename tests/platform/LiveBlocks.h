// Live-block check for the platform tests: the falloc_ count when the check
// was made, compared with the count when asked.
#pragma once

#include <gtest/gtest.h>

#include "host/Memory.h"
#include "platform/FaultInjection.h"

namespace platform_test {

class LiveBlockCheck {
 public:
  LiveBlockCheck() : start_(falloc_stats::LiveBlocks()) {}
  long Leaked() const { return falloc_stats::LiveBlocks() - start_; }

 private:
  long start_;
};

// Clears every fault plan and the allocation countdown before and after a
// test, so no plan reaches the next test.
class CleanFaults : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    fault::Reset();
    falloc_stats::FailAfter(0);
  }
};

}  // namespace platform_test
