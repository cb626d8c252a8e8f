// The black curve: generation on the gray axis and the black axis of
// four-axis tables, with their worked values and refusals.
#include <gtest/gtest.h>

#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/color_tables/black_curve.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

TEST(BlackCurve, GenerationWorkedValues) {
  struct Row {
    const char* name;
    uint8_t b;
    int32_t start, end;
    bool ok;
    uint8_t result;
  } rows[] = {
      {"flat 100: unchanged", 128, 100, 100, true, 128},
      // c = ((127^2 x 100 + 1) / 255 + 25500) / 100 = 318; (128 x 255 + 159) / 318 = 103
      {"200 to 100 at 128", 128, 200, 100, true, 103},
      {"a curve of 0 is refused", 128, 0, 0, false, 128},
      {"a negative curve is refused", 10, -100, -100, false, 10},
      // c = 2: (200 x 255 + 1) / 2 is 25500, clamped
      {"a result above 255 is clamped", 200, 1, 1, true, 255},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    uint8_t b = r.b;
    EXPECT_EQ(GenerateBlack(&b, r.start, r.end), r.ok);
    EXPECT_EQ(b, r.result);
  }
}

TEST(BlackCurve, AxisFlatCurveKeepsBlackAndClearsTheOtherInks) {
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  std::vector<uint8_t> table = {9, 9, 0, 9, 9, 17, 9, 9, 255, 7, 7, 7};  // 3 nodes of 3 inks, then a fourth node
  EXPECT_EQ(BuildBlackAxis(table.data(), table.size(), 100, 100, 3, 3), kOk);
  EXPECT_EQ(table, (std::vector<uint8_t>{0, 0, 0, 0, 0, 17, 0, 0, 255, 7, 7, 7}));
  EXPECT_EQ(memory.live, 0);
}

TEST(BlackCurve, AxisKeepsTheCurveAtFullWidth) {
  // start = end = 336 make the curve 856 everywhere (its low byte would be
  // 88); g(j) = j x 255 / 856, so 50 maps to about 167.8, truncated.
  std::vector<uint8_t> table = {50};
  EXPECT_EQ(BuildBlackAxis(table.data(), table.size(), 336, 336, 1, 1), kOk);
  EXPECT_EQ(table[0], 167);
}

TEST(BlackCurve, AxisRefusals) {
  std::vector<uint8_t> table(8, 1);
  EXPECT_EQ(BuildBlackAxis(table.data(), table.size(), 0, 0, 1, 1), kBadData);       // curve 0
  EXPECT_EQ(BuildBlackAxis(table.data(), table.size(), -50, -50, 1, 1), kBadData);   // curve below 0
  EXPECT_EQ(BuildBlackAxis(table.data(), table.size(), 100, 100, 3, 3), kBadData);   // 9 bytes in 8
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  memory.failAllocation = 1;
  EXPECT_EQ(BuildBlackAxis(table.data(), table.size(), 100, 100, 1, 1), kAllocFailed);
  memory.failLock = 1;
  EXPECT_EQ(BuildBlackAxis(table.data(), table.size(), 100, 100, 1, 1), kLockFailed);
  memory.failUnlock = 1;
  EXPECT_EQ(BuildBlackAxis(table.data(), table.size(), 100, 100, 1, 1), kUnlockFailed);
  EXPECT_EQ(memory.live, 0);
}

}  // namespace
}  // namespace dithra
