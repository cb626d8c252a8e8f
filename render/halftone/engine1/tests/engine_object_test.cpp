// The engine object: creation checks, work size, page end and release.
#include <gtest/gtest.h>

#include "render/halftone/engine1/tests/engine_world.h"

namespace dithra {
namespace {

using dithra_test::EngineWorld;

// A refusal has to leave the engine pointer null and no block live, so the caller has nothing to
// release. Ink set 9 is accepted here although the world's record holds four bytes per node;
// creation does not refuse that mismatch, load step 1 does.
TEST(HtEngine1Create, RefusesConfigurationsItCannotServe) {
  struct Row {
    const char* name;
    uint32_t colourType, inkSet, outBits;
    uint32_t code;
  } rows[] = {
      {"colour type 0", 0, 1, 1, kBadArgument}, {"ink set 0", 1, 0, 1, kBadArgument},
      {"ink set 5", 1, 5, 1, kBadArgument},     {"0 bits", 1, 1, 0, kBadArgument},
      {"3 bits", 1, 1, 3, kBadArgument},        {"4 inks, 1 bit", 1, 1, 1, kOk},
      {"8 inks, 2 bits", 1, 9, 2, kOk},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EngineWorld world(4, 1);
    world.config.colourType = r.colourType;
    world.config.inkSet = r.inkSet;
    world.config.outBits = r.outBits;
    ASSERT_EQ(world.Create(), r.code);
    if (r.code != kOk) {
      EXPECT_EQ(world.engine(), nullptr);
      EXPECT_EQ(world.memory.live, 0);
      continue;
    }
    EXPECT_EQ(world.firstId, 600);
    EXPECT_EQ(world.engine()->readyCode, r.outBits == 1 ? 8 : 7);
    EXPECT_EQ(world.engine()->recordCount, 1u);
    EXPECT_EQ(HtEngine1WorkSize(*world.engine()), 0u);
  }
}

TEST(HtEngine1Create, AllocationFailuresLeaveNothing) {
  // Creation allocates first and locks second. The failed lock is the harder case: the block
  // exists by then and must be freed again before kLockFailed is returned, or live would stay at
  // 1.
  for (int which : {1, 2}) {
    EngineWorld world(4, 1);
    (which == 1 ? world.memory.failAllocation : world.memory.failLock) = 1;
    EXPECT_EQ(world.Create(), which == 1 ? kAllocFailed : kLockFailed);
    EXPECT_EQ(world.memory.live, 0);
  }
}

TEST(HtEngine1Create, TwoRecordsGiveTwoTables) {
  EngineWorld world(8, 2);
  EngineWorld other(8, 2);
  world.Load(&other.record());
  EXPECT_EQ(world.engine()->recordCount, 2u);
  EXPECT_NE(world.work().inkTables[0], world.work().inkTables[1]);
}

TEST(HtEngine1WorkSize, SumOfTheBuffersInUse) {
  struct Row {
    int32_t inks;
    uint32_t maxWidth;
    int16_t w, h;
    bool twoRecords;
  } rows[] = {{4, 1000, 8, 8, false}, {8, 1001, 16, 4, true}, {8, 7, 2, 2, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.maxWidth);
    EngineWorld world(r.inks, 2);
    EngineWorld other(r.inks, 2);
    world.config.maxWidth = r.maxWidth;
    world.matrix.width = r.w;
    world.matrix.height = r.h;
    world.Load(r.twoRecords ? &other.record() : nullptr);
    // These sizes are cut down to a multiple of four and then given four more, so an exact
    // multiple still grows. Width 1000 gives e = 1064 error-line entries, a = 2004 bytes per level
    // array and b = 128 bytes of detail bitmap; width 7 gives 68, 16 and 4.
    const uint64_t e = ((uint64_t{r.maxWidth} + 60) / 4 + 1) * 4;
    const uint64_t a = (2 * uint64_t{r.maxWidth} / 4 + 1) * 4;
    const uint64_t b = ((uint64_t{r.maxWidth} / 8 + 1) / 4 + 1) * 4;
    // Error lines and eight level arrays are counted in full for four inks too. An ink table takes
    // 64 x 64 x 64 x 8 + 4 bytes per record, and the matrix has two wrap cells behind its w x h
    // cells. The first row comes to 2504752.
    const uint64_t want = 323208 + (r.twoRecords ? 2 : 1) * 2097156 + 64 * e + (uint64_t(r.w) * r.h + 2) * 2 + b + 8 * a;
    EXPECT_EQ(HtEngine1WorkSize(*world.engine()), want);
  }
}

TEST(HtEngine1PageEnd, ReseedsAndBreaksTheLineSequence) {
  EngineWorld world(4, 1);
  world.Load();
  RandomState* s = &world.work().randomState;
  // The first pass checks the state that loading leaves, the second the state after a page end.
  // Both must yield the same random sequence, so a page's dots do not depend on the pages before
  // it.
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(world.work().lastLine, -4);
    EXPECT_EQ(NextRandom(s), 0x234A0147u);
    EXPECT_EQ(NextRandom(s), 0x8799B659u);
    EXPECT_EQ(NextRandom(s), 0x595E0960u);
    world.work().lastLine = 77;
    EXPECT_EQ(HtEngine1PageEnd(*world.engine()), kOk);
  }
}

TEST(HtEngine1, WithoutAnHtIdNothingButReleaseWorks) {
  // HT id -1 gives the chain no first resource: no work block ever exists.
  EngineWorld world(4, 1);
  world.record().htId = 0xFFFFFFFFu;
  ASSERT_EQ(world.Create(), kOk);
  EXPECT_EQ(world.firstId, -1);
  uint8_t line[64] = {};
  uint8_t* lines[2] = {line, line};
  EXPECT_EQ(HtEngine1Band(*world.engine(), BandArgs{lines, lines, 8, 0, 8, 0, 1, 0, 0, 0}), kBadData);
  EXPECT_EQ(HtEngine1PageEnd(*world.engine()), kBadData);
  uint32_t size = 99;
  EXPECT_EQ(BuildHtDataBlock(world.engine(), &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(world.Destroy(), kOk);
  EXPECT_EQ(world.memory.live, 0);
}

TEST(HtEngine1Destroy, ReleasesEverythingAndReportsTheFirstFailure) {
  EXPECT_EQ(DestroyHtEngine1(nullptr), kOk);
  struct Row {
    const char* name;
    int unlockAt, freeAt;
    uint32_t code;
  } rows[] = {
      {"clean", 0, 0, kOk},
      {"a buffer's unlock", 1, 0, kUnlockFailed},
      {"a buffer's free", 0, 2, kFreeFailed},
      {"the object's unlock", 7, 0, kUnlockFailed},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EngineWorld world(4, 2);
    world.Load();
    uint32_t size = 0;
    BuildHtDataBlock(world.engine(), &size);  // slot 5 in use: six buffers and the object
    // The fail points are absolute call numbers, so the calls made so far are added to hit a call
    // inside Destroy. A failed unlock does not end the release: the remaining blocks are still
    // freed and live reaches 0.
    const int unlocks = world.memory.unlocks, frees = world.memory.frees;
    if (r.unlockAt) world.memory.failUnlock = unlocks + r.unlockAt;
    if (r.freeAt) world.memory.failFree = frees + r.freeAt;
    EXPECT_EQ(world.Destroy(), r.code);
    EXPECT_EQ(world.memory.live, r.freeAt ? 1 : 0);  // a refused free is the system's, not a leak
  }
}

}  // namespace
}  // namespace dithra
