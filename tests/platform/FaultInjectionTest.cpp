/*
 * Exercises two ways of making platform calls fail on demand: plans set by operation name through
 * fault::, and a countdown on allocations through falloc_stats::. A test sets a plan, makes calls
 * and compares which of them gave their failure value with the one the plan aimed at; several also
 * use a LiveBlockCheck to show that a refusal leaves no block behind. The plans and counters are
 * reached through free functions rather than an object, so they are shared by everything a test
 * calls. A plan therefore has to be set directly before the calls it is meant to hit, and reset
 * before a count starts afresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "host/AllType.h"
#include "host/ExprPacket.h"
#include "host/Memory.h"
#include "platform/Expr.h"
#include "platform/FaultInjection.h"
#include "platform/Geometry.h"
#include "platform/Value.h"
#include "LiveBlocks.h"

namespace {

using platform_test::CleanFaults;
using platform_test::LiveBlockCheck;

// Adds nothing to CleanFaults except a suite name of its own.
class FaultInjection : public CleanFaults {};

TEST_F(FaultInjection, RefusesTheNthCallOnly) {
  LiveBlockCheck blocks;
  AllType* first = StringToAlltype("1", ALLTYPE_LONG, -1, false);
  fault::FailNth("StringToAlltype", 2);
  AllType* second = StringToAlltype("2", ALLTYPE_LONG, -1, false);
  AllType* third = StringToAlltype("3", ALLTYPE_LONG, -1, false);
  AllType* fourth = StringToAlltype("4", ALLTYPE_LONG, -1, false);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(third, nullptr);  // the second call from the plan on
  EXPECT_NE(fourth, nullptr);
  // Calls also counts the one made before the plan and the refused one: 1 + 3 = 4.
  EXPECT_EQ(fault::Calls("StringToAlltype"), 4);
  EXPECT_EQ(fault::Refusals(), 1);
  delete first;
  delete second;
  delete fourth;
  EXPECT_EQ(blocks.Leaked(), 0);
}

TEST_F(FaultInjection, AndAfterRefusesEveryLaterCall) {
  // With true the plan stays in force from the second call on. Both overloads of Create count
  // under the one name, so the kind and the copy call are refused alike.
  fault::FailNth("GeoObject::Create", 2, true);
  GeoObject* made = GeoObject::Create(eObjPoint);
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(GeoObject::Create(eObjPoint), nullptr);
  EXPECT_EQ(GeoObject::Create(made), nullptr);
  EXPECT_EQ(fault::Refusals(), 2);
  // Without this the copy below would be refused too, as the plan has no end of its own.
  fault::Reset();
  GeoObject* copy = GeoObject::Create(made);
  EXPECT_NE(copy, nullptr);
  delete copy;
  delete made;
}

// A clean run first yields the number of injectable calls; then run is repeated once per call with
// just that call refused.
TEST_F(FaultInjection, SweepCountsCallsOfAllOperations) {
  LiveBlockCheck blocks;
  // One run: CreateAllType, GeoObject::Create, CreateOperatorExprPacket.
  auto run = [] {
    AllType* value = CreateAllType();
    GeoObject* point = GeoObject::Create(eObjPoint);
    ExprPacket* column = CreateColumnExprPacket(0);  // not injectable
    // The value only borrows point, so run still deletes point itself. When point was refused,
    // this call and the next are skipped, which keeps the refusals at one.
    AllType* pointValue = point != nullptr ? CreateAllType(point, nullptr, eOwnBorrow) : nullptr;
    ExprPacket* filter =
        pointValue != nullptr
            ? CreateOperatorExprPacket(column, eOpContainsPoint, pointValue, ExprPacket::eRight, false)
            : nullptr;
    bool whole = value != nullptr && point != nullptr && pointValue != nullptr && filter != nullptr;
    // Users go before what they refer to: filter before pointValue and column, pointValue before
    // point. A refused result is null here, which delete accepts.
    delete filter;
    delete pointValue;
    delete column;
    delete point;
    delete value;
    return whole;
  };
  fault::Reset();
  ASSERT_TRUE(run());
  // A null name gives the total over all operations: 2 + 1 + 1 = 4.
  const long calls = fault::Calls(nullptr);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(fault::Calls("CreateAllType"), 2);
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE(n);
    fault::Reset();
    fault::FailAnyNth(n);
    EXPECT_FALSE(run());
    EXPECT_EQ(fault::Refusals(), 1);
  }
  fault::Reset();
  // The fifth call never comes in a run of four, so the plan stays unspent and run succeeds.
  fault::FailAnyNth(calls + 1);
  EXPECT_TRUE(run());
  EXPECT_EQ(blocks.Leaked(), 0);
}

// Every injectable platform operation refuses under its own name, gives its
// failure value, throws nothing and leaks nothing; the next call works.
TEST_F(FaultInjection, EachOperationRefusesUnderItsName) {
  // These inputs are made before any plan and outside each case's LiveBlockCheck, so they are
  // neither refused nor taken for leaks.
  VnValue source;
  source.SetInteger(ALLTYPE_LONG, 5);
  VnGeometry* shape = VnGeometry::MakePoint(LPOINT{1, 2});
  ExprPacket* column = CreateColumnExprPacket(3);
  const struct {
    const char* name;
    std::function<bool()> call;  // true when the call succeeded
  } cases[] = {
      {"CreateAllType",
       [] {
         AllType* v = CreateAllType();
         delete v;
         return v != nullptr;
       }},
      {"CreateAllType",
       [&] {
         AllType* v = CreateAllType(&source);
         delete v;
         return v != nullptr;
       }},
      {"CreateAllType",
       [&] {
         AllType* v = CreateAllType(shape, nullptr, eOwnCopy);
         delete v;
         return v != nullptr;
       }},
      {"StringToAlltype",
       [] {
         AllType* v = StringToAlltype("12", ALLTYPE_LONG, -1, false);
         delete v;
         return v != nullptr;
       }},
      {"SetFromString",
       [] {
         VnValue v;
         v.SetInteger(ALLTYPE_LONG, 1);
         bool ok = v.SetFromString("12", ALLTYPE_LONG, -1, false);
         EXPECT_EQ(v.integer(), ok ? 12 : 1);  // a refusal changes nothing
         return ok;
       }},
      {"GeoObject::Create",
       [] {
         GeoObject* g = GeoObject::Create(eObjRegion);
         delete g;
         return g != nullptr;
       }},
      {"GeoObject::Create",
       [&] {
         GeoObject* g = GeoObject::Create(shape);
         delete g;
         return g != nullptr;
       }},
      {"CreateOperatorExprPacket",
       [&] {
         ExprPacket* e =
             CreateOperatorExprPacket(column, eOpContainsPoint, &source, ExprPacket::eRight, false);
         delete e;
         return e != nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LiveBlockCheck blocks;
    fault::Reset();
    fault::FailNth(c.name, 1);
    // Starts as true so that a throwing call fails only the no-throw check.
    bool refused = true;
    EXPECT_NO_THROW(refused = !c.call());
    EXPECT_TRUE(refused);
    EXPECT_EQ(fault::Refusals(), 1);
    EXPECT_TRUE(c.call());
    // The refused call and the successful one both count: 1 + 1 = 2.
    EXPECT_EQ(fault::Calls(c.name), 2);
    EXPECT_EQ(blocks.Leaked(), 0);
  }
  delete column;
  delete shape;
}

// Even with eOwnTakeOver, ownership passes only when the call succeeds.
TEST_F(FaultInjection, RefusedGeometryValueLeavesTheGeometryWithTheCaller) {
  LiveBlockCheck blocks;
  VnGeometry* point = VnGeometry::MakePoint(LPOINT{0, 0});
  fault::FailNth("CreateAllType", 1);
  EXPECT_EQ(CreateAllType(point, nullptr, eOwnTakeOver), nullptr);
  point->SetPoint(LPOINT{1, 1});  // still the caller's, still alive
  delete point;
  EXPECT_EQ(blocks.Leaked(), 0);
}

class AllocationFailure : public CleanFaults {};

TEST_F(AllocationFailure, FailsTheNthAllocationOnly) {
  void* a = nullptr;
  // Starts non-null to prove that a failed falloc_ overwrites the pointer with null.
  void* b = reinterpret_cast<void*>(1);
  void* c = nullptr;
  falloc_stats::FailAfter(2);
  const long callsBefore = falloc_stats::Calls();
  EXPECT_TRUE(falloc_(16, &a, true, true));
  EXPECT_FALSE(falloc_(16, &b, true, true));
  EXPECT_EQ(b, nullptr);
  EXPECT_TRUE(falloc_(16, &c, true, true));
  EXPECT_EQ(falloc_stats::Calls() - callsBefore, 3);
  ffree(&a);
  ffree(&c);
  EXPECT_EQ(a, nullptr);
  ffree(&a);  // null is allowed
}

// A plain new throws, while the creating functions turn the same failure into null. Each plan is
// spent by one failure, hence the repeated FailAfter(1).
TEST_F(AllocationFailure, ObjectsReportNullNotExceptions) {
  LiveBlockCheck blocks;
  falloc_stats::FailAfter(1);
  EXPECT_THROW(new VnValue(), std::bad_alloc);
  falloc_stats::FailAfter(1);
  EXPECT_EQ(CreateAllType(), nullptr);
  falloc_stats::FailAfter(1);
  EXPECT_EQ(GeoObject::Create(eObjPoint), nullptr);
  falloc_stats::FailAfter(1);
  EXPECT_EQ(StringToAlltype("5", ALLTYPE_LONG, -1, false), nullptr);
  falloc_stats::FailAfter(1);
  EXPECT_EQ(VnGeometry::MakeLine(LPOINT{0, 0}, LPOINT{1, 1}), nullptr);

  // The operator expression takes two blocks (its value, then itself):
  // either refused gives null and returns the other.
  ExprPacket* column = CreateColumnExprPacket(0);
  VnValue five;
  five.SetInteger(ALLTYPE_LONG, 5);
  for (long n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    falloc_stats::FailAfter(n);
    EXPECT_EQ(CreateOperatorExprPacket(column, eOpContainsPoint, &five, ExprPacket::eRight, false),
              nullptr);
  }
  falloc_stats::FailAfter(0);
  delete column;
  EXPECT_EQ(blocks.Leaked(), 0);
}

// Four threads make 20000 pairs each, 80000 in all; an unguarded counter could lose updates and
// end away from zero.
TEST_F(AllocationFailure, LiveCountHoldsUnderThreads) {
  LiveBlockCheck blocks;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 20000; ++i) {
        void* block = nullptr;
        falloc_(8, &block, false, true);
        ffree(&block);
      }
    });
  }
  // The count is read only after all threads have finished, since a block still in use would look
  // like a leak.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(blocks.Leaked(), 0);
}

}  // namespace
