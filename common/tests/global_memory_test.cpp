/*
 * Drives the fail-point allocator through the memory seam, so the calls take the same route as
 * other users of Memory(), and checks that the override ends with its scope.
 */
#include "common/platform/global_memory.h"

#include <gtest/gtest.h>

namespace {

TEST(GlobalMemory, FailPointsHitTheChosenCallOnly) {
  common::FailPointMemory fake;
  // Calls are counted from 1, separately for each kind: the second Allocate and the second Free
  // fail.
  fake.failAllocation = 2;
  fake.failFree = 2;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), fake);

  void* a = common::Memory().Allocate(16, true);
  void* b = common::Memory().Allocate(16, true);
  void* c = common::Memory().Allocate(16, false);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(a)[15], 0);
  // `a` and `c` count; the refused `b` does not.
  EXPECT_EQ(fake.live, 2);
  EXPECT_TRUE(common::Memory().Free(a));
  EXPECT_FALSE(common::Memory().Free(c));  // refused: still live
  EXPECT_EQ(fake.live, 1);
}

TEST(GlobalMemory, OverrideEndsWithItsScope) {
  common::GlobalMemory* platform = &common::MemorySeam().Platform();
  {
    common::FailPointMemory fake;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), fake);
    EXPECT_EQ(&common::Memory(), &fake);
  }
  EXPECT_EQ(&common::Memory(), platform);
}

}  // namespace
