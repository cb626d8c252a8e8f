// The band front: the band rules, the driver chosen per page, and what a band stores.
#include <gtest/gtest.h>

#include "render/halftone/engine1/tests/engine_world.h"

namespace dithra {
namespace {

using dithra_test::EngineWorld;

// One case of the band-rule table: the edit that turns an accepted band into the case, and the
// code ValidateBand must return for it.
struct BandRow {
  const char* name;
  // Runs after the baseline is filled in, so a row spells out just the fields it differs in.
  std::function<void(HtEngine1Work&)> change;
  uint32_t code;
};

// Rows start from a two-line, two-bit, four-ink band in mode 3, so a row that names no depth
// exercises the two-bit rules. Each accepted edge is worth keeping next to its refused neighbour,
// because the pair pins the exact limit.
TEST(ValidateBand, TheRulesInOrder) {
  // These are static so that the lambdas below, which capture nothing, can still name oneOnly.
  static uint8_t line[8];
  static uint8_t* two[2] = {line, line};
  static uint8_t* oneOnly[2] = {line, nullptr};
  // With interleave codes 1, 3, 7 and 15, the accepted rows have a start and offset that are zero
  // in the code's bits: 8 & 3 and 4 & 3 give 0, while offset 2 & 3 gives 2 and is refused. The end
  // may equal maxWidth: 900 + 100 is 1000, but 901 + 100 is 1001. Start 0xFFFFFFF0 plus width 0x20
  // would wrap to 0x10 in 32 bits and look in range, so the sum has to be taken wider. The largest
  // offset is 3 at two bits and 7 at one bit, the last pixel of a byte.
  const BandRow rows[] = {
      {"a plain band", [](HtEngine1Work&) {}, kOk},
      {"mode 2", [](HtEngine1Work& w) { w.mode = 2; }, kBadArgument},
      {"interleave 2", [](HtEngine1Work& w) { w.interleaveCode = 2; }, kBadArgument},
      {"interleave -1 with one bit", [](HtEngine1Work& w) { w.interleaveCode = -1; w.outBits = 1; }, kBadArgument},
      {"interleave -1 with two bits", [](HtEngine1Work& w) { w.interleaveCode = -1; }, kOk},
      {"interleave 1, odd start", [](HtEngine1Work& w) { w.interleaveCode = 1; w.band.xStart = 3; }, kBadArgument},
      {"interleave 1, odd offset", [](HtEngine1Work& w) { w.interleaveCode = 1; w.band.bitOffset = 1; }, kBadArgument},
      {"interleave 3, 1 bit, start 8, offset 4",
       [](HtEngine1Work& w) { w.interleaveCode = 3; w.outBits = 1; w.band.xStart = 8; w.band.bitOffset = 4; }, kOk},
      {"interleave 3, 1 bit, offset 2",
       [](HtEngine1Work& w) { w.interleaveCode = 3; w.outBits = 1; w.band.xStart = 8; w.band.bitOffset = 2; }, kBadArgument},
      {"interleave 3, 2 bits, offset 2", [](HtEngine1Work& w) { w.interleaveCode = 3; w.band.bitOffset = 2; }, kBadArgument},
      {"interleave 7, start 4", [](HtEngine1Work& w) { w.interleaveCode = 7; w.band.xStart = 4; }, kBadArgument},
      {"interleave 15, start 16", [](HtEngine1Work& w) { w.interleaveCode = 15; w.band.xStart = 16; }, kOk},
      {"interleave 15, offset 1", [](HtEngine1Work& w) { w.interleaveCode = 15; w.band.bitOffset = 1; }, kBadArgument},
      {"interleave 3, negative start", [](HtEngine1Work& w) { w.interleaveCode = 3; w.band.xStart = 0xFFFFFFFEu; },
       kBadArgument},
      {"dual output 2", [](HtEngine1Work& w) { w.dualOutput = 2; }, kBadArgument},
      {"end at maxWidth", [](HtEngine1Work& w) { w.band.xStart = 900; w.band.width = 100; }, kOk},
      {"end at maxWidth + 1", [](HtEngine1Work& w) { w.band.xStart = 901; w.band.width = 100; }, kBadArgument},
      {"start and width wrap in 32 bits", [](HtEngine1Work& w) { w.band.xStart = 0xFFFFFFF0u; w.band.width = 0x20; },
       kBadArgument},
      {"1 bit, ratio 1", [](HtEngine1Work& w) { w.outBits = 1; w.ratioCode = 1; }, kBadArgument},
      {"1 bit, ratio 0, 7 inks", [](HtEngine1Work& w) { w.outBits = 1; w.inkCount = 7; }, kBadArgument},
      {"1 bit, ratio 0, mode 1", [](HtEngine1Work& w) { w.outBits = 1; w.mode = 1; }, kBadArgument},
      {"1 bit, ratio 2, 6 inks, mode 1",
       [](HtEngine1Work& w) { w.outBits = 1; w.ratioCode = 2; w.inkCount = 6; w.mode = 1; }, kBadArgument},
      {"1 bit, ratio 2, 6 inks, mode 3",
       [](HtEngine1Work& w) { w.outBits = 1; w.ratioCode = 2; w.inkCount = 6; }, kOk},
      {"2 bits, ratio 3", [](HtEngine1Work& w) { w.ratioCode = 3; }, kOk},
      {"2 bits, ratio 4", [](HtEngine1Work& w) { w.ratioCode = 4; }, kBadArgument},
      {"3 bits", [](HtEngine1Work& w) { w.outBits = 3; }, kBadArgument},
      {"0 lines", [](HtEngine1Work& w) { w.band.lineCount = 0; }, kBadArgument},
      {"3 lines", [](HtEngine1Work& w) { w.band.lineCount = 3; }, kBadArgument},
      {"2-bit offset 3", [](HtEngine1Work& w) { w.band.bitOffset = 3; }, kOk},
      {"2-bit offset 4", [](HtEngine1Work& w) { w.band.bitOffset = 4; }, kBadArgument},
      {"1-bit offset 7", [](HtEngine1Work& w) { w.outBits = 1; w.band.bitOffset = 7; }, kOk},
      {"negative offset", [](HtEngine1Work& w) { w.band.bitOffset = 0xFFFFFFFFu; }, kBadArgument},
      {"no input pair", [](HtEngine1Work& w) { w.band.inLines = nullptr; }, kBadArgument},
      {"no second input line", [](HtEngine1Work& w) { w.band.inLines = oneOnly; }, kBadArgument},
      {"one line needs one input line", [](HtEngine1Work& w) { w.band.lineCount = 1; w.band.inLines = oneOnly; w.band.outLines = oneOnly; }, kOk},
      {"dual output needs the second output line",
       [](HtEngine1Work& w) { w.band.lineCount = 1; w.dualOutput = 1; w.band.outLines = oneOnly; }, kBadArgument},
      {"no output pair", [](HtEngine1Work& w) { w.band.outLines = nullptr; }, kBadArgument},
  };
  for (const BandRow& r : rows) {
    SCOPED_TRACE(r.name);
    // A new value-initialised block per row keeps one row's edit out of the next. Ratio code,
    // interleave code, dual output, start and offset are not set below, so the rows rely on them
    // being zero here.
    std::unique_ptr<HtEngine1Work> w(new HtEngine1Work());
    w->mode = 3;
    w->outBits = 2;
    w->inkCount = 4;
    w->maxWidth = 1000;
    w->band.width = 100;
    w->band.lineCount = 2;
    w->band.inLines = two;
    w->band.outLines = two;
    r.change(*w);
    EXPECT_EQ(ValidateBand(*w), r.code);
  }
}

// Named drivers are compared by address and not run, since the block here has no buffers behind
// it. Rows with a null driver are told apart by what the chosen function returns.
TEST(BandDispatch, OneDriverPerDepthRatioAndInkCount) {
  struct Row {
    uint32_t bits, ratio;
    int32_t inks;
    BandDriver driver;  // null: a driver that does no work (0) or refuses the ratio (512)
    // Read just for rows with a null driver; in the others the 0 is filler. Six inks at ratio 0
    // differ by depth: one bit gets a driver that returns kOk, two bits get the rejecting one.
    uint32_t code;
  } rows[] = {
      {1, 0, 4, Ht1Band1BitMode0Ink4, 0},  {1, 0, 8, Ht1Band1BitMode0Ink8, 0},  {1, 0, 6, nullptr, kOk},
      {1, 2, 4, Ht1Band1BitMode2Ink4, 0},  {1, 2, 8, Ht1Band1BitMode2Ink8, 0},  {1, 2, 7, Ht1BandRejectInk67, 0},
      {1, 1, 4, nullptr, kBadArgument},    {1, 3, 8, nullptr, kBadArgument},    {1, 4, 4, nullptr, kBadArgument},
      {2, 0, 4, Ht1Band2BitMode0Ink4, 0},  {2, 0, 8, Ht1Band2BitMode0Ink8, 0},  {2, 0, 6, Ht1BandRejectInk67, 0},
      {2, 1, 4, Ht1Band2BitMode1Ink4, 0},  {2, 1, 8, Ht1Band2BitMode1Ink8, 0},  {2, 1, 7, Ht1BandRejectInk67, 0},
      {2, 2, 4, Ht1Band2BitMode2Ink4, 0},  {2, 2, 8, Ht1Band2BitMode2Ink8, 0},  {2, 3, 4, Ht1Band2BitMode3Ink4, 0},
      {2, 3, 8, Ht1Band2BitMode3Ink8, 0},  {2, 3, 6, Ht1BandRejectInk67, 0},    {2, 4, 4, nullptr, kBadArgument},
      {2, 0, 5, nullptr, kOk},             {2, 0, -1, nullptr, kOk},
  };
  std::unique_ptr<HtEngine1Work> w(new HtEngine1Work());
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.bits << " bits, ratio " << r.ratio << ", " << r.inks << " inks");
    BandDriver d = ChooseBandDriver(r.bits, r.ratio, r.inks);
    // Unsupported combinations must also yield a callable function, as callers invoke the driver
    // unchecked. The assertion stops the test before a null pointer could be called below.
    ASSERT_NE(d, nullptr);
    if (r.driver) {
      EXPECT_EQ(d, r.driver);
    } else {
      EXPECT_EQ(d(*w), r.code);
    }
  }
  // The rows match this driver by address alone, so its answer is checked once here.
  EXPECT_EQ(Ht1BandRejectInk67(*w), kBadArgument);
}

TEST(HtEngine1Band, StoresTheBandAndRunsThePagesDriver) {
  EngineWorld world(4, 2);
  world.Load();
  uint32_t calls = 0;
  // The driver is a plain function pointer, so the lambda cannot capture the counter and reaches
  // it through this static pointer.
  static uint32_t* seen;
  seen = &calls;
  // Replaced after Load, because load step 1 chooses the driver and would overwrite an earlier
  // assignment.
  world.engine()->driver = [](HtEngine1Work& w) -> uint32_t {
    ++*seen;
    EXPECT_EQ(w.band.inLines[0], w.band.inLines[1]);  // one line: line 0 twice
    return 42;
  };
  uint8_t in[64] = {}, out[64] = {};
  uint8_t* inLines[2] = {in, nullptr};
  uint8_t* outLines[2] = {out, nullptr};
  // The driver's 42 must come back unchanged, which shows that the front adds no code of its own
  // once the band is accepted.
  EXPECT_EQ(HtEngine1Band(*world.engine(), BandArgs{inLines, outLines, 8, 1, 10, 6, 1, 12, 0, 0}), 42u);
  EXPECT_EQ(calls, 1u);
  HtEngine1Work& w = world.work();
  EXPECT_EQ(w.band.xStart, 6u);
  EXPECT_EQ(w.band.width, 10u);
  // The end is exclusive: start 6 plus width 10.
  EXPECT_EQ(w.endX, 16u);
  EXPECT_EQ(w.band.bitOffset, 1u);
  EXPECT_EQ(w.band.planeStride, 8u);
  EXPECT_EQ(w.lastLine, 12);
  // Loading leaves lastLine at -4, and the front moves that value here before it stores 12.
  EXPECT_EQ(w.previousLine, -4);
  EXPECT_EQ(w.band.inLines, nullptr);  // the pair lived for the call only
  // A refused band still moves the lines on, and runs no driver.
  EXPECT_EQ(HtEngine1Band(*world.engine(), BandArgs{inLines, outLines, 8, 0, 10, 995, 1, 13, 0, 0}), kBadArgument);
  EXPECT_EQ(calls, 1u);
  EXPECT_EQ(w.previousLine, 12);
  EXPECT_EQ(w.lastLine, 13);
}

// Runs the real load steps and then a band, so the ink count comes from the ink set: set 1 gives
// 4, set 9 gives 8 and set 3 gives 6.
TEST(HtEngine1Band, TheChosenDriverAnswersTheBand) {
  // The one-bit and two-bit drivers of ratio code 0 halftone; six inks have
  // no driver.
  struct Row {
    int32_t inks;
    uint32_t inkSet, bits;
    uint32_t code;
  } rows[] = {{4, 1, 1, kOk}, {8, 9, 2, kOk}, {4, 3, 2, kBadArgument}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.inkSet);
    EngineWorld world(r.inks, r.bits, r.inkSet == 3 ? 6 : 0);
    world.config.inkSet = r.inkSet;
    // Six inks make the matrix reader look for six offset pairs at the six-ink position, so the
    // matrix has to be widened before Load.
    if (r.inkSet == 3) {
      world.matrix.inkCount = 6;
      world.matrix.offsets.resize(6);
    }
    world.Load();
    uint8_t in[64] = {}, out[256] = {};
    uint8_t* lines[2] = {in, in};
    uint8_t* outs[2] = {out, out};
    // Both lines share one input and one output buffer, which is enough because the return code is
    // the sole thing checked.
    EXPECT_EQ(HtEngine1Band(*world.engine(), BandArgs{lines, outs, 16, 0, 8, 0, 2, 0, 0, 0}), r.code);
  }
}

}  // namespace
}  // namespace dithra
