// The finishing steps: density scaling through its map, the clearing of
// ink code 10 and the black ramp.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/separation/chain_end.h"
#include "render/halftone/separation/tests/recording_readers.h"
#include "render/halftone/separation/tests/separation_test_support.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// The density map as its unsigned 32-bit form computes it; equal to ours
// whenever start >= end.
void ReferenceMap(uint32_t d, uint32_t e, uint32_t s, uint32_t map[256]) {
  // The inverse curve: inv[i] is level i times 255 divided by that level's limit, rounded to
  // nearest.
  uint32_t inv[256];
  for (uint32_t i = 0; i < 256; ++i) {
    // The limit falls as a parabola from s at level 0 to e at level 255. With s = e = 100 it is
    // 25500 / 100 = 255 at each level, so inv[i] = i and the curve is flat. An e of 0 would end in
    // a division by 0 on the next line, so the rows passed in keep e at 1 or more.
    uint32_t limit = ((((255 - i) * (255 - i) * (s - e)) + 1) / 255 + e * 255) / 100;
    inv[i] = (i * 255 + limit / 2) / limit;
  }
  for (uint32_t i = 0; i < 256; ++i) {
    // A density of 1024 is a factor of 1, and the added 512 rounds. On the flat curve with d =
    // 512, level 200 gives (102400 + 512) >> 10 = 100.
    uint32_t t = (inv[i] * d + 512) >> 10;
    uint32_t j = 0;
    while (j < 256 && inv[j] < t) ++j;
    // A target above the whole curve takes the last level. With d = 2048, e = 112 and s = 336,
    // inv[255] is 228 and its target 456, which no j reaches, so the map gives 255.
    map[i] = j < 256 ? j : 255;
  }
}

TEST(DensityMap, SameAsTheUnsignedFormWheneverStartIsAtLeastEnd) {
  struct Row {
    uint32_t d;
    // Every row keeps s >= e, because below that the subtraction in ReferenceMap wraps. The rows
    // mix flat and falling curves with densities on both sides of 1024.
    int32_t e, s;
  } rows[] = {{512, 100, 100}, {1024, 100, 100}, {2048, 112, 336}, {700, 1, 300}, {1536, 250, 250}, {100, 50, 60}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.d << " " << row.e << " " << row.s);
    uint32_t ours[256], reference[256];
    ASSERT_EQ(BuildDensityMap(row.d, row.e, row.s, ours), kOk);
    ReferenceMap(row.d, static_cast<uint32_t>(row.e), static_cast<uint32_t>(row.s), reference);
    EXPECT_EQ(std::vector<uint32_t>(ours, ours + 256), std::vector<uint32_t>(reference, reference + 256));
  }
}

TEST(DensityMap, StartBelowEndDoesNotWrapAndAZeroLimitIsRefused) {
  uint32_t map[256];
  // Unsigned, s - e would wrap and the limits become huge; signed they stay a
  // parabola from 255 x 100 / 100 to 255 x 200 / 100.
  ASSERT_EQ(BuildDensityMap(1024, 200, 100, map), kOk);
  EXPECT_EQ(map[0], 0u);
  EXPECT_EQ(map[255], 255u);
  // A darker input must not come out lighter than its neighbour, even on this rising curve.
  for (int i = 1; i < 256; ++i) EXPECT_GE(map[i], map[i - 1]) << i;
  // A curve that reaches 0: e = 0 and s small make limit 0 near level 255.
  EXPECT_EQ(BuildDensityMap(1024, 0, 1, map), kBadData);
  // Two equal negative ends make the limit -1275 / 100 = -12 at each level, so a negative limit is
  // refused like a zero one.
  EXPECT_EQ(BuildDensityMap(1024, -5, -5, map), kBadData);
}

class ChainEndTest : public ::testing::Test {
 protected:
  // SepFlag1ClearsTheCode10Plane also calls this by hand to restore the table between rounds. It
  // resets s, the record and the table, but not items or fakes.
  void SetUp() override {
    std::memset(&s, 0, sizeof s);
    std::memset(record.get(), 0, sizeof *record);
    s.record = record.get();
    s.sep.paramList = &items.head;
    r().tableKind = 1;
    r().inkCount = 4;
    // 2 x 2 x 2 x 1 nodes of 4 inks fill exactly the 32 bytes of the table.
    r().gridR = r().gridG = r().gridB = 2;
    r().gridW = 1;
    r().blackStart = r().blackEnd = 100;
    // Code 10 stands at index 1, so its plane is the bytes n * 4 + 1. Code 0 stands at index 3,
    // the value blackIndex gets below.
    const uint8_t codes[4] = {1, 10, 3, 0};
    std::memcpy(r().inkCodes, codes, 4);
    // The values run from 3 to 8 x 31 + 3 = 251, so none overflows a byte and each is different.
    for (int i = 0; i < 32; ++i) table[i] = static_cast<uint8_t>(8 * i + 3);
    r().inkTable = table;
    for (uint32_t& e : r().encoding) e = 0xFFFFFFFFu;
    s.blackIndex = 3;
    s.pixelStride = 3;
    s.offsetR = 0;
    s.offsetG = 1;
    s.offsetB = 2;
  }
  HtParamRecord& r() { return *record; }

  common::FailPointMemory memory;
  // Declared after memory, which it refers to, so it is also destroyed first.
  common::SeamSlot<common::GlobalMemory>::Override use{common::MemorySeam(), memory};
  LutSeparation s;
  std::unique_ptr<HtParamRecord> record = std::make_unique<HtParamRecord>();
  uint8_t table[32];
  dithra_test::Items items;
  dithra_test::RecordingReaders fakes;
};

TEST_F(ChainEndTest, Density1024ChangesNothing) {
  static const uint32_t d = 1024;
  items.Add(kDensityItemId, &d);
  std::vector<uint8_t> before(table, table + 32);
  ASSERT_EQ(ApplyDensity(s), kOk);
  EXPECT_EQ(std::vector<uint8_t>(table, table + 32), before);
}

TEST_F(ChainEndTest, Density512HalvesWithRoundingAndRewritesTheRamp) {
  static const uint32_t d = 512;
  items.Add(kDensityItemId, &d);
  // With the identity as input, the rewritten ramp is the density map itself and can be compared
  // entry by entry below.
  for (int i = 0; i < 256; ++i) r().blackRamp[i] = static_cast<uint8_t>(i);
  std::vector<uint16_t> values = {255, 4079, 1, 3};
  ExtraGrayTable extra{};
  extra.count = 2;
  extra.channels = 2;
  extra.encoding = 0;
  extra.values = values.data();
  r().extraGray = &extra;
  ASSERT_EQ(ApplyDensity(s), kOk);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(table[i], (8 * i + 3 + 1) / 2) << i;  // (v x 512 + 512) >> 10
  // The 16-bit values use the same rounding: 255 gives 131072 >> 10 = 128, 4079 gives 2040, 1
  // stays 1 and 3 becomes 2.
  EXPECT_EQ(values, (std::vector<uint16_t>{128, 2040, 1, 2}));
  // With a flat curve the map halves too.
  uint32_t map[256];
  ASSERT_EQ(BuildDensityMap(512, 100, 100, map), kOk);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(r().blackRamp[i], map[i]) << i;
  EXPECT_EQ(r().blackRamp[200], 100);
  EXPECT_EQ(memory.live, 0);
}

// Each case undoes the one before it, so each refusal has a single cause.
TEST_F(ChainEndTest, DensityRefusals) {
  static const uint32_t d = 512;
  items.Add(kDensityItemId, &d);
  // With the end at 0 the limit at level 255 is 0, which the map refuses.
  r().blackEnd = 0;
  EXPECT_EQ(ApplyDensity(s), kBadData);
  r().blackEnd = 100;
  r().encoding[0] = 2;
  EXPECT_EQ(ApplyDensity(s), kBadData);
  r().encoding[0] = 0xFFFFFFFFu;
  r().tableKind = 0;
  EXPECT_EQ(ApplyDensity(s), kBadData);
  r().tableKind = 1;
  std::vector<uint16_t> values = {1};
  ExtraGrayTable extra{};
  extra.count = 1;
  extra.channels = 1;
  extra.encoding = 5;
  extra.values = values.data();
  r().extraGray = &extra;
  EXPECT_EQ(ApplyDensity(s), kBadData);
  EXPECT_EQ(memory.live, 0);
}

TEST_F(ChainEndTest, SepFlag1ClearsTheCode10Plane) {
  for (uint8_t flag : {1, 2}) {
    SCOPED_TRACE(static_cast<int>(flag));
    SetUp();
    // This local hides the fixture's record. Being static, it is one object for both rounds: items
    // keeps the entry of the first round, and both entries point at the current flag.
    static dithra::SepFlagRecord record{};
    record.sepFlag = flag;
    items.Add(kSepFlagItemId, &record);
    ASSERT_EQ(FinishLutChain(s, fakes), kOk);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(table[n * 4 + 1], flag == 1 ? 0 : 8 * (n * 4 + 1) + 3) << n;
    // The first ink of the second node keeps its 35, so only the one plane is touched.
    EXPECT_EQ(table[4], 8 * 4 + 3);
  }
}

TEST_F(ChainEndTest, BlackRamp) {
  // The fake interpolation answers each ink with the gray level.
  ASSERT_EQ(BuildBlackRamp(s, fakes), kOk);
  EXPECT_EQ(r().blackRamp[0], 0);
  EXPECT_EQ(r().blackRamp[254], 254);
  EXPECT_EQ(r().blackRamp[255], 255);
  // Kind 0 keeps 255 for level 255 only.
  r().tableKind = 0;
  // Every ink now reads 255, which shows the cap: levels 0 to 254 are held at 254.
  fakes.fixedInk = 255;
  ASSERT_EQ(BuildBlackRamp(s, fakes), kOk);
  EXPECT_EQ(r().blackRamp[0], 254);
  EXPECT_EQ(r().blackRamp[254], 254);
  EXPECT_EQ(r().blackRamp[255], 255);
  // Four axes: the point (0, 0, 0, t) gives blackRamp[255 - t].
  r().gridW = 2;
  // A second w node switches to InterpolateInkGrid4, whose fake answers w and ignores fixedInk.
  // The kind is still 0, yet the 255 at blackRamp[0] is not lowered to 254.
  ASSERT_EQ(BuildBlackRamp(s, fakes), kOk);
  EXPECT_EQ(r().blackRamp[0], 255);
  EXPECT_EQ(r().blackRamp[255], 0);
  // No black ink: nothing.
  s.blackIndex = -1;
  // A marker that the previous ramp did not hold here (it had 252), so an unwanted rebuild would
  // show.
  r().blackRamp[3] = 99;
  ASSERT_EQ(BuildBlackRamp(s, fakes), kOk);
  EXPECT_EQ(r().blackRamp[3], 99);
  // A failing interpolation passes its own code through unchanged.
  fakes.interpolateCode = 1;
  s.blackIndex = 3;
  EXPECT_EQ(BuildBlackRamp(s, fakes), 1u);
}

}  // namespace
}  // namespace dithra
