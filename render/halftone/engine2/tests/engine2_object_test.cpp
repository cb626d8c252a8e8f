// The second engine's object: creation and its refusals, the buffer slots,
// page end and release, each memory failure in turn.
#include <gtest/gtest.h>

#include <cstring>

#include "render/halftone/engine2/tests/engine2_world.h"

namespace dithra {
namespace {

using dithra_test::Engine2World;

// The class is 0 for equal resolutions, 1 for 2:1, 2 for 4:1 and 3 for 1:2; 720 x 1080 fits none
// of them and gives kBadData. For 2^31 x 2^30, both 2 * hRes and 4 * vRes become 0 in 32 bits, yet
// the pair has to come out as a plain 2:1.
TEST(HtEngine2Open, RatioClassesAndRefusals) {
  struct Case {
    const char* name;
    uint32_t hRes, vRes, inkSet, outBits, colourType;
    uint32_t code;
    uint32_t ratioClass;
  };
  const Case cases[] = {
      {"720 x 720", 720, 720, 9, 2, 1, kOk, 0},     {"1440 x 720", 1440, 720, 9, 2, 1, kOk, 1},
      {"2880 x 720", 2880, 720, 9, 1, 1, kOk, 2},   {"720 x 1440", 720, 1440, 9, 2, 1, kOk, 3},
      {"720 x 1080", 720, 1080, 9, 2, 1, kBadData, 0},
      {"2^31 x 2^30 does not wrap into a class", 0x80000000u, 0x40000000u, 9, 2, 1, kOk, 1},
      {"2^31 x 2^32 / 2: vRes twice would wrap", 0x80000000u, 0x00000000u, 9, 2, 1, kBadData, 0},
      {"ink set 8", 720, 720, 8, 2, 1, kBadArgument, 0},
      {"3 bits", 720, 720, 9, 3, 1, kBadArgument, 0},
      {"input format 0", 720, 720, 9, 2, 0, kBadArgument, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine2World world;
    world.config.resX = c.hRes;
    world.config.resY = c.vRes;
    world.config.inkSet = c.inkSet;
    world.config.outBits = c.outBits;
    world.config.colourType = c.colourType;
    ASSERT_EQ(world.Open(), c.code);
    if (c.code != kOk) {
      EXPECT_EQ(world.engine, nullptr);
      EXPECT_EQ(world.memory.live, 0);
      continue;
    }
    EXPECT_EQ(world.engine->ratioClass, c.ratioClass);
  }
}

TEST(HtEngine2Open, ASecondSeparationIsRefused) {
  Engine2World world;
  Engine2World other;
  EXPECT_EQ(world.Open(other.record.get()), kBadData);
  EXPECT_EQ(world.engine, nullptr);
  EXPECT_EQ(world.memory.live, 0);
}

TEST(HtEngine2Open, TakesTheRecordsValues) {
  Engine2World world;
  ASSERT_EQ(world.Open(), kOk);
  HtEngine2& e = *world.engine;
  EXPECT_EQ(world.firstId, 44);
  EXPECT_EQ(e.ozarDither, 55);
  EXPECT_EQ(e.calibration.nextCodeId, 66);
  // This compares addresses, not contents: the engine points at the record's own codes, so the
  // record must live as long as the engine reads them. The curve table below is compared byte by
  // byte instead.
  EXPECT_EQ(e.inkCodes, world.record->ink.inkCodes);
  EXPECT_EQ(e.lineWidth, 1000u);
  EXPECT_EQ(e.config.inkSet, 9u);
  EXPECT_EQ(e.loadState, 0u);
  EXPECT_EQ(std::memcmp(e.inkCurveTable, world.record->ink.inkCurves, kInkCurveTableBytes), 0);
  EXPECT_EQ(Ht2WorkSize(e), 4096u);  // only the ink-curve table
  uint32_t size = 99;
  EXPECT_EQ(Ht2GetHtData(e, &size), nullptr);
  EXPECT_EQ(size, 0u);
  int32_t next = 0;
  EXPECT_EQ(Ht2StageEntry(e, nullptr, 0, &next), kBadData);
}

TEST(HtEngine2Open, EachMemoryFailureLeavesNothing) {
  struct Case {
    const char* name;
    // Number of the call that fails, counted from 1 over the life of the memory; 0 lets them all
    // pass. The object is the first allocation and lock, the ink-curve table the second.
    int allocation, lock;
    uint32_t code;
  };
  const Case cases[] = {
      {"object block", 1, 0, kAllocFailed},
      {"object lock", 0, 1, kLockFailed},
      {"ink-curve table", 2, 0, kBadData},
      {"ink-curve table lock", 0, 2, kBadData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine2World world;
    world.memory.failAllocation = c.allocation;
    world.memory.failLock = c.lock;
    EXPECT_EQ(world.Open(), c.code);
    EXPECT_EQ(world.engine, nullptr);
    // In the lock rows the block was already allocated, so reaching 0 means freeing it on the way
    // out; in the table rows the object block has to go as well.
    EXPECT_EQ(world.memory.live, 0);
  }
}

TEST(HtEngine2Buffers, LineBuffersAndErrorRowsAreSizedFromTheWidth) {
  struct Case {
    int32_t width;
    // The line block is M + 8 L bytes, the error block 16 rows of R values of 4 bytes. "Above" is
    // strict: width 24 gives 24 / 8 + 1 = 4 and so M = 8, and 24 + 60 = 84 gives R = 88.
    uint64_t lineBlock, errorBlock;
  };
  const Case cases[] = {
      // M = next multiple of 4 above width / 8 + 1; L = 4 width + 4; R = next multiple of 4 above width + 60.
      {100, 16 + 8 * 404, 16 * 164 * 4},
      {24, 8 + 8 * 100, 16 * 88 * 4},
      {0, 4 + 8 * 4, 16 * 64 * 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Engine2World world;
    ASSERT_EQ(world.Open(), kOk);
    HtEngine2& e = *world.engine;
    ASSERT_EQ(AllocHt2LineBuffers(e, c.width), kOk);
    EXPECT_EQ(e.slots[kHt2SlotLineBuffers].size, c.lineBlock);
    EXPECT_EQ(e.slots[kHt2SlotErrorRows].size, c.errorBlock);
    const uint64_t lineBytes = 4 * static_cast<uint64_t>(c.width) + 4;
    EXPECT_EQ(e.lineBuffers[7] + lineBytes, e.maskBlock + c.lineBlock);
    const uint64_t rowEntries = c.errorBlock / 64;
    // The row pointers stand 30 entries into their rows, so indexes down to -30 stay in the block;
    // at width 100 a row of 164 leaves 34 entries past the last pixel. Row [3][1] is number 3 * 2
    // + 1 = 7.
    EXPECT_EQ(e.errorRows[0][0], e.errorBlock + 30);
    EXPECT_EQ(e.errorRows[3][1], e.errorBlock + 7 * rowEntries + 30);
    EXPECT_EQ(Ht2WorkSize(e), 4096 + c.lineBlock + c.errorBlock);
    EXPECT_EQ(AllocHt2LineBuffers(e, c.width), kBadArgument);  // already there
  }
}

TEST(HtEngine2Buffers, Refusals) {
  Engine2World world;
  ASSERT_EQ(world.Open(), kOk);
  HtEngine2& e = *world.engine;
  EXPECT_EQ(AllocHt2LineBuffers(e, -1), kBadArgument);
  EXPECT_EQ(AllocHt2LineBuffers(e, 0x7FFFFFFF), kBadArgument);  // would pass 2 GiB
  EXPECT_EQ(AllocMatrixBuffer(e, 0, 4), kBadArgument);
  EXPECT_EQ(AllocMatrixBuffer(e, 4, 0), kBadArgument);
  // Success here also shows that the two refused sizes left the slot empty, since a filled slot is
  // refused. The block holds two 2-byte values more than the 64 * 32 cells: 2050 * 2 = 4100 bytes.
  ASSERT_EQ(AllocMatrixBuffer(e, 64, 32), kOk);
  EXPECT_EQ(e.slots[kHt2SlotMatrixCells].size, (64u * 32 + 2) * 2);
  EXPECT_EQ(AllocMatrixBuffer(e, 64, 32), kBadArgument);
  EXPECT_EQ(AllocInkCurveTable(e), kBadArgument);
}

TEST(HtEngine2Buffers, EachAllocationFailedInTurnLeavesNothing) {
  for (int which = 1; which <= 2; ++which) {
    for (bool lock : {false, true}) {
      SCOPED_TRACE(std::to_string(which) + (lock ? " lock" : " allocation"));
      Engine2World world;
      // Failure numbers count from the start of the memory, so the calls already made by the open
      // are added: after its two allocations, which = 1 fails the third.
      ASSERT_EQ(world.Open(), kOk);
      (lock ? world.memory.failLock : world.memory.failAllocation) =
          (lock ? world.memory.locks : world.memory.allocations) + which;
      EXPECT_EQ(AllocHt2LineBuffers(*world.engine, 64), lock ? kLockFailed : kAllocFailed);
      EXPECT_EQ(DestroyHtEngine2(world.engine), kOk);
      // Keeps the world's destructor from destroying the engine a second time.
      world.engine = nullptr;
      EXPECT_EQ(world.memory.live, 0);
    }
  }
}

TEST(HtEngine2Release, FailuresAreReportedAndNothingIsLost) {
  {
    SCOPED_TRACE("unlock");
    Engine2World world;
    ASSERT_EQ(world.Open(), kOk);
    ASSERT_EQ(AllocHt2LineBuffers(*world.engine, 64), kOk);
    // Fails the second unlock of the destroy. The live count still reaches 0, so the release goes
    // on past the failure and still reports it.
    world.memory.failUnlock = world.memory.unlocks + 2;
    EXPECT_EQ(DestroyHtEngine2(world.engine), kUnlockFailed);
    world.engine = nullptr;
    EXPECT_EQ(world.memory.live, 0);
  }
  {
    SCOPED_TRACE("free");
    Engine2World world;
    ASSERT_EQ(world.Open(), kOk);
    ASSERT_EQ(AllocHt2LineBuffers(*world.engine, 64), kOk);
    world.memory.failFree = world.memory.frees + 1;
    EXPECT_EQ(DestroyHtEngine2(world.engine), kFreeFailed);
    world.engine = nullptr;
    EXPECT_EQ(world.memory.live, 1);  // the one block whose free was refused
  }
  {
    SCOPED_TRACE("object free");
    Engine2World world;
    ASSERT_EQ(world.Open(), kOk);
    // Without line buffers the destroy frees two blocks, the ink-curve table and then the object,
    // so the second free is the object's own. Its failure comes back as kRefused, not as
    // kFreeFailed.
    world.memory.failFree = world.memory.frees + 2;
    EXPECT_EQ(DestroyHtEngine2(world.engine), kRefused);
    world.engine = nullptr;
  }
}

TEST(HtEngine2PageEnd, ClearsTheErrorRowsAndReseedsTheNoise) {
  Engine2World world;
  world.Load();
  HtEngine2& e = *world.engine;
  ASSERT_EQ(AllocHt2LineBuffers(e, 64), kOk);
  // Makes every error value non-zero, so an entry that the page end skipped would show.
  std::memset(e.errorBlock, 0x5A, e.errorBlockBytes);
  e.random = RandomState{1, 2, 3, 4};
  e.band.lineY = 17;
  EXPECT_EQ(Ht2PageEnd(e), kOk);
  RandomState seeded;
  SeedRandom(&seeded);
  EXPECT_EQ(std::memcmp(&e.random, &seeded, sizeof seeded), 0);
  for (uint64_t i = 0; i < e.errorBlockBytes / 4; ++i) ASSERT_EQ(e.errorBlock[i], 0) << i;
  EXPECT_EQ(e.band.lineY, 17);
}

}  // namespace
}  // namespace dithra
