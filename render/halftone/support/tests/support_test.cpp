/*
 * Checks the support helpers against fixed values and against each other: the noise after a seed,
 * the two ink tables, the parameter look-up and the codes for memory failures. The memory test
 * puts a fake behind the global memory seam for its own scope and sets a fail point just before
 * the call that should fail. The other tests need no such set-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/support/ink_tables.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/param_list.h"
#include "render/halftone/support/random_state.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using MemoryOverride = common::SeamSlot<common::GlobalMemory>::Override;

// The second round starts from a state that has already been stepped three times, so the seed has
// to overwrite what the first round left.
TEST(RandomState, GivesTheSameNoiseAfterEverySeed) {
  RandomState state;
  for (int page = 0; page < 2; ++page) {
    SeedRandom(&state);
    EXPECT_EQ(NextRandom(&state), 0x234A0147u);
    EXPECT_EQ(NextRandom(&state), 0x8799B659u);
    EXPECT_EQ(NextRandom(&state), 0x595E0960u);
  }
}

TEST(InkTables, RowsHaveTheSameCountsAndSameInks) {
  for (int set = 0; set < kInkSetCount; ++set) {
    SCOPED_TRACE(set);
    const InkSetRow& ink = kInkSetTable[set];
    const PlaneOrderRow& plane = kPlaneOrderTable[set];
    ASSERT_EQ(ink.count, plane.count);
    std::vector<uint32_t> a(ink.codes, ink.codes + ink.count);
    std::vector<uint32_t> b(plane.codes, plane.codes + plane.count);
    // Sorting removes the order, which is the one thing the two tables may differ in.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    for (uint32_t i = ink.count; i < 10; ++i) EXPECT_EQ(ink.codes[i], 0u);
    for (uint32_t i = plane.count; i < 17; ++i) EXPECT_EQ(plane.codes[i], 0u);
  }
  EXPECT_EQ(std::vector<uint32_t>(kInkSetTable[10].codes, kInkSetTable[10].codes + 8),
            (std::vector<uint32_t>{1, 2, 3, 12, 8, 9, 10, 13}));
  EXPECT_EQ(std::vector<uint32_t>(kPlaneOrderTable[7].codes, kPlaneOrderTable[7].codes + 7),
            (std::vector<uint32_t>{1, 8, 2, 9, 3, 0, 10}));
}

TEST(InkTables, FillInkCodesRefusesBadSetsAndShortBuffers) {
  // Set 9 has eight inks, so capacities 8 and 7 lie on either side of the limit; set 12 is the
  // first number past the table.
  struct Row {
    const char* name;
    int32_t capacity, inkSet, result;
  } rows[] = {
      {"eight inks fit eight", 8, 9, 8},  {"eight inks in seven", 7, 9, -1}, {"negative set", 12, -1, -1},
      {"set 12", 12, 12, -1},            {"one ink", 1, 0, 1},              {"zero capacity", 0, 0, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The 0xEE fill reveals a refused call that wrote to the buffer before it returned.
    std::vector<uint32_t> out(12, 0xEE);
    EXPECT_EQ(FillInkCodes(out.data(), r.capacity, r.inkSet), r.result);
    if (r.result < 0) {
      EXPECT_EQ(out[0], 0xEEu);
    }
  }
  uint32_t out[12];
  ASSERT_EQ(FillInkCodes(out, 12, 6), 7);
  EXPECT_EQ(out[6], 7u);
}

TEST(InkTables, FindInkCodeSlotAndCounts) {
  // Code 0 stands at 3 and again at 8 to 10, so the answer 3 shows that the first match wins.
  const uint32_t codes[12] = {1, 2, 3, 0, 4, 5, 7, 11, 0, 0, 0, 9};
  EXPECT_EQ(FindInkCodeSlot(codes, 0), 3);
  EXPECT_EQ(FindInkCodeSlot(codes, 9), 11);
  EXPECT_EQ(FindInkCodeSlot(codes, 6), -1);
  EXPECT_EQ(InkCountOf(10), 8u);
  EXPECT_EQ(InkCountOf(12), 0u);
  EXPECT_EQ(InkCountOf(0xFFFFFFFFu), 0u);
}

TEST(ParamList, FindsTheFirstItemAndCountsANegativeCountAsNone) {
  // Header and items share one struct because the look-up is given only the header's address and
  // has to reach the items from there.
  struct List {
    ParamList header;
    ParamItem items[3];
  } list{{3, 0}, {{5, 0, "a"}, {7, 0, "b"}, {5, 0, "c"}}};
  // Value-initialised, so the list pointer is null until it is set below.
  SepParams sep{};
  EXPECT_EQ(FindParamItem(nullptr, 5), nullptr);
  EXPECT_EQ(FindParamItem(&sep, 5), nullptr);
  sep.paramList = &list.header;
  EXPECT_STREQ(static_cast<const char*>(FindParamItem(&sep, 5)), "a");
  EXPECT_STREQ(static_cast<const char*>(FindParamItem(&sep, 7)), "b");
  EXPECT_EQ(FindParamItem(&sep, 1024), nullptr);
  list.header.count = 0;
  EXPECT_EQ(FindParamItem(&sep, 5), nullptr);
  list.header.count = -2;
  EXPECT_EQ(FindParamItem(&sep, 5), nullptr);
}

TEST(Memory, HelpersReportEachFailureWithItsCode) {
  common::FailPointMemory fake;
  MemoryOverride use(common::MemorySeam(), fake);

  SizedBuffer slot{};
  fake.failAllocation = 1;
  EXPECT_EQ(AllocSizedBuffer(&slot, 64, 1), kAllocFailed);
  EXPECT_EQ(slot.block, nullptr);
  // The attempt above failed before it reached a lock, so the next lock is still number 1.
  fake.failLock = 1;
  EXPECT_EQ(AllocSizedBuffer(&slot, 64, 1), kLockFailed);
  EXPECT_EQ(slot.block, nullptr);
  EXPECT_EQ(fake.live, 0);  // the block whose lock failed was freed

  ASSERT_EQ(AllocSizedBuffer(&slot, 64, 1), kOk);
  EXPECT_EQ(slot.size, 64u);
  // Looking at the last of the 64 bytes shows that the zero fill reaches the end of the block.
  EXPECT_EQ(static_cast<uint8_t*>(slot.data)[63], 0);
  // A fail point holds the number of the call that is to fail, so one more than the count so far
  // picks the next unlock.
  fake.failUnlock = fake.unlocks + 1;
  EXPECT_EQ(HtMemRelease(slot.block), kUnlockFailed);
  EXPECT_EQ(fake.live, 0);  // freed all the same
  ClearSizedBuffer(&slot);
  EXPECT_EQ(slot.block, nullptr);
  EXPECT_EQ(slot.size, 0u);

  MemBlock block = HtMemAlloc(8, 0);
  // The unlock inside HtMemRelease succeeds this time, which lets the refused free show through as
  // the result.
  fake.failFree = fake.frees + 1;
  EXPECT_EQ(HtMemRelease(block), kFreeFailed);
  EXPECT_EQ(HtMemFree(nullptr), 0u);
  block = HtMemAlloc(8, 0);
  fake.failFree = fake.frees + 1;
  // Called directly, HtMemFree reports the refusal as 0xFFFFFFFF, which HtMemRelease turned into
  // 260 above.
  EXPECT_EQ(HtMemFree(block), 0xFFFFFFFFu);
  EXPECT_EQ(HtMemUnlock(block), 0u);
}

}  // namespace
}  // namespace dithra
