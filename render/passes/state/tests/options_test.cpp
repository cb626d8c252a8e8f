// FV_SetOption and FV_GetValue on a state, the start-position split, and the
// memory helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "common/platform/global_memory.h"
#include "render/passes/state/fv_memory.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/options.h"
#include "render/passes/state/split_start_position.h"

namespace {

using namespace weftrun;

// The negative topOffset, the distinct bytes of bottomOffset and savedPrintEnd, and the two byte
// fields with their top bit set make a wrong width, byte order or sign extension visible.
FvStatePtr SampleState() {
  FvStatePtr s = NewState();
  s->params.resX = 720;
  s->params.resY = 720;
  s->params.bitsPerDot = 1;
  s->params.lineBytes = 100;
  s->params.topOffset = -2;
  s->params.bottomOffset = 0x1234;
  s->params.idBytes[0] = 0xC8;
  s->params.dotSizeCode = 0x91;
  s->savedPrintEnd = 0x01020304;
  s->geometry[2].passesPerPosition = 2;
  return s;
}

TEST(GetValue, WritesEachTypeAtItsWidth) {
  FvStatePtr s = SampleState();
  struct Row {
    int32_t type;
    int32_t width;
    uint32_t value;
  };
  // The topOffset of -2 reads back as 0xFFFE in two bytes. The byte fields 0xC8 and 0x91 must come
  // out zero-extended, not as 0xFFC8 and 0xFF91.
  const Row rows[] = {{0, 2, 0xFFFE}, {1, 2, 0x1234}, {2, 4, 0x01020304}, {3, 2, 0x00C8}, {4, 2, 0x0091}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    uint8_t out[8];
    // The 0xEE filling shows a byte written beyond the type's width; the last loop looks for it.
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(GetValue(s.get(), row.type, out, 8), 1);
    uint32_t value = 0;
    // Copying the first bytes into a zeroed 32-bit value gives the expected number on a
    // little-endian machine.
    std::memcpy(&value, out, static_cast<size_t>(row.width));
    EXPECT_EQ(value, row.value);
    for (int i = row.width; i < 8; ++i) EXPECT_EQ(out[i], 0xEE) << "byte " << i;
  }
}

// The size must reach the type's width: type 2 refuses 3 and accepts 4. Zero and negative sizes
// are refused too, and a refused call must leave the buffer untouched.
TEST(GetValue, SizeBelowTheWidthWritesNothing) {
  FvStatePtr s = SampleState();
  struct Row {
    int32_t type;
    int32_t size;
    int32_t result;
  };
  const Row rows[] = {{0, 1, 0}, {0, 2, 1}, {2, 3, 0}, {2, 4, 1}, {3, 1, 0}, {4, -1, 0}, {0, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "type " << row.type << " size " << row.size);
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(GetValue(s.get(), row.type, out, row.size), row.result);
    if (!row.result) {
      for (uint8_t b : out) EXPECT_EQ(b, 0xEE);
    }
  }
}

TEST(GetValue, NullsAndUnknownTypes) {
  FvStatePtr s = SampleState();
  uint32_t out = 0;
  EXPECT_EQ(GetValue(nullptr, 0, &out, 4), 0);
  EXPECT_EQ(GetValue(s.get(), 0, nullptr, 4), 0);
  // Types 0 to 4 are known, so 5 and -1 lie just outside either end.
  EXPECT_EQ(GetValue(s.get(), 5, &out, 4), 0);
  EXPECT_EQ(GetValue(s.get(), -1, &out, 4), 0);
}

TEST(SetOption, Options) {
  FvStatePtr s = SampleState();
  // Option 0 is kept as a flag, so 5 reads back as 1, while option 2 keeps its number.
  EXPECT_EQ(SetOption(s.get(), 0, 5), 1);
  EXPECT_EQ(s->run.option0, 1);
  EXPECT_EQ(SetOption(s.get(), 0, 0), 1);
  EXPECT_EQ(s->run.option0, 0);
  EXPECT_EQ(SetOption(s.get(), 2, 40), 1);
  EXPECT_EQ(s->params.blankBefore, 40);
  EXPECT_EQ(SetOption(s.get(), 4, 1), 0);
  EXPECT_EQ(SetOption(nullptr, 0, 1), 0);
}

TEST(SetOption, LineWidthKeptEvenWhenTooWide) {
  struct Row {
    int32_t bits;
    int32_t dots;
    int32_t limit;
    int32_t result;
  };
  // Dots are rounded up to groups of eight before the bits are counted: 401 dots make 51 groups,
  // times 2 bits 102 bytes, where rounding up 802 bits would give 101. For -100 dots the limit is
  // -12, which is -93 / 8 rounded down, not towards zero.
  const Row rows[] = {
      {1, 800, 100, 1}, {1, 793, 100, 1}, {1, 801, 101, 0}, {2, 400, 100, 1}, {2, 401, 102, 0}, {1, -100, -12, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.bits << " bits " << row.dots << " dots");
    FvStatePtr s = SampleState();
    s->params.bitsPerDot = row.bits;
    EXPECT_EQ(SetOption(s.get(), 3, row.dots), row.result);
    EXPECT_EQ(s->features.lineBytesLimit, row.limit);
  }
}

// Mirroring, or a start that is not aligned, makes option 1 fail, and startX must then keep the 7
// set beforehand.
TEST(SetOption, StartPositionOnlyWhenAlignedAndNotMirrored) {
  FvStatePtr s = SampleState();
  s->run.mirrored = 1;
  s->params.startX = 7;
  EXPECT_EQ(SetOption(s.get(), 1, 100), 0);
  EXPECT_EQ(s->params.startX, 7);
  s->run.mirrored = 0;
  s->run.alignStart = 0;
  EXPECT_EQ(SetOption(s.get(), 1, 100), 0);
  s->run.alignStart = 1;
  // step = 1 bit x 2 passes x 8 = 16: 100 = 96 + 4
  EXPECT_EQ(SetOption(s.get(), 1, 100), 1);
  EXPECT_EQ(s->params.startX, 96);
  EXPECT_EQ(s->params.fineX, 4);
}

TEST(SplitStart, Cases) {
  struct Row {
    const char* name;
    uint16_t resX, resY;
    int32_t bits, x, passes;
    bool keep, align;
    int32_t result, startX, fineX;
  };
  // With resX capped to 720 and resY 1440 the ratio is 2: 100 becomes 50, which splits into 48 and
  // 2, and the 2 goes back to 4. With resY 360, 101 becomes 202, which splits into 200 and 2, and
  // the 2 goes back to 1. The kept row skips both conversions.
  const Row rows[] = {
      {"aligned 720", 720, 720, 1, 100, 1, false, true, 1, 96, 4},
      {"two bits", 720, 720, 2, 100, 1, false, true, 1, 96, 8},
      {"not aligned", 720, 720, 1, 100, 1, false, false, 1, 0, 100},
      {"1440 x capped to 720, finer resY", 1440, 1440, 1, 100, 1, false, true, 1, 48, 4},
      {"1440 kept", 1440, 720, 1, 100, 1, true, true, 1, 96, 4},
      {"unit above resY", 720, 360, 1, 100, 1, false, true, 1, 200, 0},
      {"unit above resY with rest", 720, 360, 1, 101, 1, false, true, 1, 200, 1},
      {"zero bits", 720, 720, 0, 100, 1, false, true, 0, 0, 0},
      {"zero passes", 720, 720, 1, 100, 0, false, true, 0, 0, 0},
      {"zero resY", 720, 0, 1, 100, 1, false, true, 0, 0, 0},
      {"zero resX", 0, 720, 1, 100, 1, false, true, 0, 0, 0},
      {"negative x", 720, 720, 1, -8, 1, false, true, 0, 0, 0},
      {"past 32 bits", 720, 1, 1, 0x7FFFFFFF, 1, false, true, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new state for each row means that a refused split shows as startX and fineX still at 0.
    FvStatePtr s = NewState();
    s->params.resX = row.resX;
    s->params.resY = row.resY;
    s->params.bitsPerDot = row.bits;
    EXPECT_EQ(SplitStartPosition(*s, row.x, row.passes, row.keep, row.align), row.result);
    EXPECT_EQ(s->params.startX, row.startX);
    EXPECT_EQ(s->params.fineX, row.fineX);
  }
}

// The replaced allocator counts live blocks and fails the allocation or lock whose number it is
// given, so each failure path can be reached in turn.
TEST(Memory, BlocksAreZeroedAndEveryAllocationCanFail) {
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  EXPECT_EQ(FvAlloc(0), nullptr);
  {
    // The inner scope destroys the block, after which the live count must be back at 0.
    FvBlock block(FvAlloc(64));
    ASSERT_TRUE(block);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(block.as<uint8_t>()[i], 0);
    EXPECT_EQ(memory.live, 1);
  }
  EXPECT_EQ(memory.live, 0);
  memory.failAllocation = memory.allocations + 1;
  EXPECT_EQ(FvAlloc(16), nullptr);
  // Here the allocation succeeds and its lock fails, so the live count of 0 proves that the block
  // was given back.
  memory.failLock = memory.locks + 1;
  EXPECT_EQ(FvAlloc(16), nullptr);
  EXPECT_EQ(memory.live, 0);
  // The pool flag alone yields null; with the global and zero-fill flags added, a block is
  // returned.
  EXPECT_EQ(AllocFlags(16, kAllocFromPool), nullptr);
  FvBlock zeroed(AllocFlags(16, kAllocFromPool | kAllocGlobal | kAllocZeroFill));
  EXPECT_TRUE(zeroed);
  memory.failAllocation = memory.allocations + 1;
  EXPECT_FALSE(NewState());
}

TEST(Memory, BudgetKeepsMachinesOf4GBAndMore) {
  struct Row {
    uint64_t total;
    uint64_t budget;
  };
  // Totals of 0 and 64 MB both give 0x0EFFFFFF. From 0xFFFFFFFF upwards the budget equals the
  // total, and the 12 and 16 GB rows would expose a cut to 32 bits.
  const Row rows[] = {
      {0, 0x0EFFFFFF},
      {64ull << 20, 0x0EFFFFFF},
      {0xFFFFFFFFull, 0xFFFFFFFFull},
      {12ull << 30, 12ull << 30},
      {16ull << 30, 16ull << 30},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.total);
    FixedPhysicalMemory fixed(row.total);
    common::SeamSlot<PhysicalMemory>::Override use(PhysicalMemorySeam(), fixed);
    EXPECT_EQ(MemoryBudget(), row.budget);
  }
}

}  // namespace
