// Sweeps over whole searches: for each kind of find, every injectable host
// call of the object's life (binding, the find, handing out candidates,
// teardown) is refused in turn, and then every allocation. Each run must
// end without a crash, keep the result code's invariants, give back every
// block, and an object that was bound completely must afterwards search as
// if nothing had happened.
#include <gtest/gtest.h>

#include <iostream>

#include "host/Memory.h"
#include "platform/FaultInjection.h"
#include "tests/component/names/DictionaryFiles.h"
#include "tests/component/reliability/Scenarios.h"

namespace {

using namespace reliability;

enum class Inject { eHostCall, eAllocation };

struct SweepCount {
  long runs = 0;
  long refusals = 0;
};

// One run of `scenario` with the n-th injectable event failing. Returns
// false once n lies beyond the events of a whole run.
bool RunWithNthFailure(const Scenario& scenario, Inject inject, long n, SweepCount* count) {
  Tables tables = scenario.tables();
  BlockCountGuard blocks;
  fault::Reset();
  const long allocationsBefore = falloc_stats::Calls();
  if (inject == Inject::eHostCall) fault::FailAnyNth(n);
  if (inject == Inject::eAllocation) falloc_stats::FailAfter(n);

  std::unique_ptr<FindObject> find = MakeFind(tables);
  const bool boundCleanly = inject == Inject::eHostCall
                                ? fault::Refusals() == 0
                                : falloc_stats::Calls() - allocationsBefore < n;
  if (find) {
    Prepare(scenario, find.get());
    const bool ok = find->Find(true);
    EXPECT_TRUE(KeepsInvariants(find.get(), ok));
    HandOutAll(find.get(), tables.search);
  }
  const bool injected = inject == Inject::eHostCall
                            ? fault::Refusals() > 0
                            : falloc_stats::Calls() - allocationsBefore >= n;
  if (injected) {
    ++count->runs;
    count->refusals += inject == Inject::eHostCall ? fault::Refusals() : 1;
  }
  fault::Reset();
  falloc_stats::FailAfter(0);

  if (find && boundCleanly) {
    // The same object, nothing failing now, gives the clean outcome.
    Prepare(scenario, find.get());
    const bool ok = find->Find(true);
    EXPECT_EQ(Snapshot(find.get(), ok, tables.search), scenario.clean) << "after the failure";
    HandOutAll(find.get(), tables.search);
  }
  find.reset();
  EXPECT_TRUE(blocks.Balanced());
  return injected;
}

class FindSweep : public names_test::DictionaryTest {
 protected:
  void SetUp() override {
    names_test::DictionaryTest::SetUp();
    names_test::LoadDictionaryText(dir_, "STREET ST\n");
  }

  void Sweep(Inject inject, const char* label) {
    SweepCount total;
    for (const Scenario* s : {&kPlace, &kCloseMatches, &kAccepted, &kNormalised, &kAddress,
                              &kAddressNearest, &kCrossing, &kRegion, &kRecheck}) {
      SCOPED_TRACE(s->what);
      SweepCount count;
      long n = 1;
      for (; n < 2000; ++n) {
        SCOPED_TRACE(n);
        if (!RunWithNthFailure(*s, inject, n, &count)) break;
      }
      EXPECT_LT(n, 2000) << "the sweep did not reach the end of the run";
      EXPECT_GT(count.runs, 0);
      total.runs += count.runs;
      total.refusals += count.refusals;
    }
    // The counts go to the test log and the XML report.
    std::cout << label << ": " << total.refusals << " injected in " << total.runs << " runs\n";
    RecordProperty(label, static_cast<int>(total.refusals));
  }
};

TEST_F(FindSweep, EveryHostCallRefusedInTurn) { Sweep(Inject::eHostCall, "host_refusals"); }

TEST_F(FindSweep, EveryAllocationFailedInTurn) { Sweep(Inject::eAllocation, "failed_allocations"); }

}  // namespace
