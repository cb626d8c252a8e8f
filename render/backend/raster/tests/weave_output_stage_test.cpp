/*
 * Checks the stage that feeds image lines to the pass library, with a fake library recording the
 * calls it gets. The constructor derives colour format, flags, origin and lengths from the job and
 * throws a code for a job it cannot handle. After Open come ResetPage, WriteLines or SkipLines and
 * FinishPage, then Close; these steps return 0 or a negative code. The stage borrows the geometry,
 * the job and the callbacks, so the fixture that owns them has to outlive it. The last test runs
 * the same sequence through the holder.
 */
#include "render/backend/raster/weave_output_stage.h"

#include <gtest/gtest.h>

#include <string>

#include "render/backend/geometry/band_geometry.h"
#include "render/backend/raster/pass_output_sink.h"
#include "render/backend/raster/tests/fake_pass_library.h"
#include "render/backend/raster/weave_stage_holder.h"
#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

using testing::FakePassLibrary;

constexpr uint32_t kContinuous = 1u << 0;
constexpr uint32_t kWide = 1u << 4;
constexpr uint32_t kArea10 = 1u << 10;
constexpr uint32_t kArea16 = 1u << 16;
constexpr uint32_t kBit26 = 1u << 26;
// Part of every job here. Tests that assign flags2 afresh have to add it again.
constexpr uint32_t kMustBeSet = 1u << 31;

// The output has twice the image resolution both ways, so the expected numbers are doubled: 500
// lines give a page length of 1000, 800 give 1600, and 100 dots give 200.
JobDesc BaseDesc() {
  JobDesc d{};
  d.version = 11;
  d.imageResX = 360;
  d.imageResY = 360;
  d.outputResX = 720;
  d.outputResY = 720;
  d.imageWidth = 100;
  d.imageLength = 500;
  d.wideImageLength = 800;
  d.bitsPerDot = 1;
  d.flags2 = kMustBeSet;
  d.passOption = 7;
  return d;
}

// Owns what the parameters point to. It must be declared before the stage, so that it is destroyed
// after it, and its fields have to be set before Params is called.
struct StageFixture {
  FakePassLibrary pass;
  JobDesc desc = BaseDesc();
  PassModeValues mode;
  int32_t inkCount = 4;
  int32_t originX = 0;
  int module = 0;
  std::unique_ptr<BandGeometry> geometry;

  WeaveStageParams Params() {
    // Each call replaces the geometry and frees the previous one, so a stage built from earlier
    // parameters would be left with a dangling pointer.
    geometry = std::make_unique<BandGeometry>(inkCount, desc.bitsPerDot, originX, desc.imageWidth,
                                              Resolution{desc.imageResX, desc.imageResY},
                                              Resolution{desc.outputResX, desc.outputResY}, 2, true);
    WeaveStageParams p;
    p.calls = pass.Calls();
    p.geometry = geometry.get();
    p.resourceModule = &module;
    p.desc = &desc;
    p.mode = mode;
    return p;
  }
};

// Tells the code thrown by the constructor, or 0 if the stage was built. The stage is never
// opened.
int32_t ThrownCode(StageFixture& f) {
  try {
    WeaveOutputStage stage(f.Params());
  } catch (const CodeException& e) {
    return e.code();
  }
  return 0;
}

// The library's format numbers do not follow the ink count, so each supported count is pinned on
// its own. Counts 2, 9 and 11 have no format and are refused.
TEST(WeaveOutputStageTest, ColourFormatOfEachInkCount) {
  struct Row {
    int32_t inkCount;
    int32_t format;  // negative: the thrown code
  } rows[] = {{1, 0}, {3, 2}, {4, 1}, {5, 10}, {6, 3}, {7, 7}, {8, 8}, {10, 9}, {2, -301}, {9, -301}, {11, -301}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.inkCount);
    StageFixture f;
    f.inkCount = r.inkCount;
    if (r.format < 0) {
      EXPECT_EQ(ThrownCode(f), r.format);
    } else {
      WeaveOutputStage stage(f.Params());
      EXPECT_EQ(stage.colourFormat(), r.format);
    }
  }
}

// 0x40 is present in every row and the options add to it. Some depend on each other: flags1 bit 1
// counts only together with bit 0, mode flag 60 turns the 0x10 of bit 0 into 0x20, and mode word 3
// bit 0 turns the 0x200 of a continuous job into 0x2000 but does nothing alone. Value 11022 and a
// value 11026 above 1 share 0x8000.
TEST(WeaveOutputStageTest, FlagsHandedToThePassLibrary) {
  struct Row {
    const char* name;
    uint32_t flags1, flags2;
    int32_t bitsPerDot;
    bool modeFlag60, modeWord3Bit0, value11022Set;
    int32_t horizontalBaseFactor;
    uint32_t expected;
  } rows[] = {
      {"nothing", 0, 0, 1, false, false, false, -1, 0x40},
      {"flags1 bit 0", 0x1, 0, 1, false, false, false, -1, 0x50},
      {"flags1 bits 0 and 1", 0x3, 0, 1, false, false, false, -1, 0x51},
      {"flags1 bit 1 alone", 0x2, 0, 1, false, false, false, -1, 0x40},
      {"mode flag 60", 0x1, 0, 1, true, false, false, -1, 0x60},
      {"mode flag 60 with bit 1", 0x3, 0, 1, true, false, false, -1, 0x61},
      {"2-bit dots", 0, 0, 2, false, false, false, -1, 0xC0},
      {"continuous", 0, kContinuous, 1, false, false, false, -1, 0x240},
      {"continuous, mode word 3 bit 0", 0, kContinuous, 1, false, true, false, -1, 0x2040},
      {"mode word 3 bit 0 alone", 0, 0, 1, false, true, false, -1, 0x40},
      {"flags2 bit 16", 0, kArea16, 1, false, false, false, -1, 0x440},
      {"flags2 bit 26", 0, kBit26, 1, false, false, false, -1, 0x4040},
      {"value 11022 set", 0, 0, 1, false, false, true, -1, 0x8040},
      {"value 11026 of 2", 0, 0, 1, false, false, false, 2, 0x8040},
      {"value 11026 of 1", 0, 0, 1, false, false, false, 1, 0x40},
      {"flags1 bit 7", 0x80, 0, 1, false, false, false, -1, 0x10040},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StageFixture f;
    f.desc.flags1 = r.flags1;
    f.desc.flags2 = kMustBeSet | r.flags2;
    f.desc.bitsPerDot = r.bitsPerDot;
    f.mode.modeFlag60 = r.modeFlag60;
    f.mode.modeWord3Bit0 = r.modeWord3Bit0;
    f.mode.value11022Set = r.value11022Set;
    f.mode.horizontalBaseFactor = r.horizontalBaseFactor;
    WeaveOutputStage stage(f.Params());
    EXPECT_EQ(stage.flags(), r.expected);
  }
}

TEST(WeaveOutputStageTest, OriginAndLengths) {
  // With the area in use, 300 and 450 replace the two image lengths and become 600 and 900 after
  // doubling. The 5 is added to the origin before scaling: (13 + 5) x 2 = 36.
  JobAreaDesc area{0, 0, 300, 0, 450, 5, 0};
  struct Row {
    const char* name;
    int32_t originX;
    uint32_t flags2;
    bool withArea, modeWord1Bit11, value10005Set;
    int32_t outputResY;
    // The origin is scaled and then cut down to a multiple of 8: 13 x 2 = 26 gives 24. Without
    // mode word 1 bit 11 the vertical multiple is used, so at 1440 from 360 it is 13 x 4 = 52,
    // giving 48. An area flag switches the rounding off even if there is no area, which leaves 26.
    // An area without its flag is ignored.
    int32_t xOrigin, pageLength, secondLength;
  } rows[] = {
      // Image 360 dpi; output 720 across, so ScaleX doubles.
      {"origin scaled across, rounded to 8", 13, 0, false, true, false, 720, 24, 1000, 1600},
      {"origin by the vertical multiple", 13, 0, false, false, false, 1440, 48, 2000, 3200},
      {"wide image needs value 10005", 0, kWide, false, false, false, 720, 0, 1000, 1600},
      {"wide image", 0, kWide, false, false, true, 720, 0, 1600, 1600},
      {"area: origin moves, no rounding", 13, kArea10, true, true, false, 720, 36, 600, 900},
      {"area through bit 16", 13, kArea16, true, false, false, 720, 36, 600, 900},
      {"area flag without an area", 13, kArea10, false, true, false, 720, 26, 1000, 1600},
      {"area without its flag", 13, 0, true, true, false, 720, 24, 1000, 1600},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StageFixture f;
    // The geometry and the job description both carry the origin, so they are set alike.
    f.originX = r.originX;
    f.desc.originX = r.originX;
    f.desc.flags2 = kMustBeSet | r.flags2;
    f.desc.areaDesc = r.withArea ? &area : nullptr;
    f.desc.outputResY = r.outputResY;
    f.mode.modeWord1Bit11 = r.modeWord1Bit11;
    f.mode.value10005Set = r.value10005Set;
    WeaveOutputStage stage(f.Params());
    EXPECT_EQ(stage.xOrigin(), r.xOrigin);
    EXPECT_EQ(stage.pageLength(), r.pageLength);
    EXPECT_EQ(stage.extras().secondLength, r.secondLength);
  }
}

// The first byte of a pass table is its kind: 0 means no table and 1 means that the table starts
// at the next byte, hence table + 1. Another kind, another version or a null pointer is refused
// with -300. The extra block has form 1 as soon as a pass table, a feed table or a work block is
// present; the pass option alone leaves it at 0.
TEST(WeaveOutputStageTest, ExtrasAndPassTable) {
  const uint8_t none[] = {0};
  const uint8_t table[] = {1, 0xAB, 0xCD};
  const uint8_t bad[] = {2};
  PassTableDesc noTable{1, 0, none};
  PassTableDesc withTable{1, 0, table};
  PassTableDesc badKind{1, 0, bad};
  PassTableDesc badVersion{2, 0, table};
  PassTableDesc nullBytes{1, 0, nullptr};
  int feed = 0;
  int work = 0;
  struct Row {
    const char* name;
    const PassTableDesc* passTable;
    bool value11018Set;
    void* workBlock;
    int32_t thrown;
    const uint8_t* tableBytes;
    bool feedTable;
    int32_t form;
  } rows[] = {
      {"nothing", nullptr, false, nullptr, 0, nullptr, false, 0},
      {"kind 0", &noTable, false, nullptr, 0, nullptr, false, 0},
      {"kind 1", &withTable, false, nullptr, 0, table + 1, false, 1},
      {"kind 2", &badKind, false, nullptr, -300, nullptr, false, 0},
      {"version 2", &badVersion, false, nullptr, -300, nullptr, false, 0},
      {"no bytes", &nullBytes, false, nullptr, -300, nullptr, false, 0},
      {"feed table", nullptr, true, nullptr, 0, nullptr, true, 1},
      {"work block", nullptr, false, &work, 0, nullptr, false, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StageFixture f;
    f.desc.passTableDesc = r.passTable;
    // Set in every row, so that value 11018 alone decides whether the feed table is handed over.
    f.desc.feedTable = &feed;
    f.mode.value11018Set = r.value11018Set;
    WeaveStageParams params = f.Params();
    params.extensionWorkBlock = r.workBlock;
    if (r.thrown) {
      try {
        WeaveOutputStage stage(params);
        ADD_FAILURE() << "accepted";
      } catch (const CodeException& e) {
        EXPECT_EQ(e.code(), r.thrown);
      }
      continue;
    }
    WeaveOutputStage stage(params);
    EXPECT_EQ(stage.extras().passTable, r.tableBytes);
    EXPECT_EQ(stage.extras().feedTable, r.feedTable ? &feed : nullptr);
    EXPECT_EQ(stage.extras().extensionWorkBlock, r.workBlock);
    EXPECT_EQ(stage.extras().passOption, 7);
    EXPECT_EQ(stage.extra().form, r.form);
    // The block points into the stage itself, so the stage has to stay where it is while the
    // library uses it.
    EXPECT_EQ(stage.extra().data, &stage.extras());
  }
}

TEST(WeaveOutputStageTest, OpenHandsOverTheJobsValues) {
  StageFixture f;
  f.desc.flags1 = 0x1;
  f.mode.value10001 = 3;
  // Not a real buffer: the pointer is only compared below and must not be used for output.
  OutputBuffer* output = reinterpret_cast<OutputBuffer*>(&f.module);
  WeaveStageParams params = f.Params();
  params.output = output;
  WeaveOutputStage stage(params);
  ASSERT_EQ(stage.Open(), 0);
  EXPECT_TRUE(stage.open());
  ASSERT_EQ(f.pass.init2Calls.size(), 1u);
  const auto& call = f.pass.init2Calls[0];
  EXPECT_EQ(call.colourFormat, 1);
  EXPECT_EQ(call.resX, 720);
  EXPECT_EQ(call.resY, 720);
  // Value 10001 of the print mode arrives as this argument.
  EXPECT_EQ(call.a4, 3);
  EXPECT_EQ(call.flags, 0x50u);
  EXPECT_EQ(call.xOrigin, 0);
  EXPECT_EQ(call.bytesPerLine, 25);  // 200 dots of 1 bit
  EXPECT_EQ(call.pageLength, 1000);
  // The environment and the extra block are handed over by address and belong to the stage, so
  // they have to live as long as the open state.
  EXPECT_EQ(call.env, &stage.env());
  EXPECT_EQ(call.env->module, &f.module);
  EXPECT_EQ(call.env->context, output);
  EXPECT_EQ(call.env->outputProc, &PassOutputSink);
  EXPECT_EQ(call.env->resourceType, 3000u);
  EXPECT_EQ(call.extra, &stage.extra());
}

TEST(WeaveOutputStageTest, RefusedOpen) {
  StageFixture f;
  // The library reports failure with 0, which the stage turns into its own code while staying
  // closed.
  f.pass.init2Result = 0;
  WeaveOutputStage stage(f.Params());
  EXPECT_EQ(stage.Open(), -4001);
  EXPECT_FALSE(stage.open());
}

TEST(WeaveOutputStageTest, PassValues) {
  StageFixture f;
  WeaveOutputStage stage(f.Params());
  ASSERT_EQ(stage.Open(), 0);
  EXPECT_EQ(stage.GetValue(1), 22);
  EXPECT_EQ(stage.GetValue(0), 11);
  // The library's value is read as a signed 16-bit number, so 0xFFFF comes back as -1.
  f.pass.values[0] = 0xFFFF;
  EXPECT_EQ(stage.GetValue(0), -1);
  EXPECT_EQ(stage.GetValue(9), 0);  // refused: the value stays 0
}

TEST(WeaveOutputStageTest, WritesLinePairsFromTheBuffer) {
  StageFixture f;
  f.inkCount = 3;
  WeaveOutputStage stage(f.Params());
  ASSERT_EQ(stage.Open(), 0);
  stage.ResetPage();
  ASSERT_EQ(stage.WriteLines(2, 10), 0);
  ASSERT_EQ(f.pass.write2Calls.size(), 1u);
  const auto& call = f.pass.write2Calls[0];
  uint8_t* buffer = f.geometry->buffer();
  int32_t bpl = f.geometry->bytesPerLine();
  EXPECT_EQ(call.state, f.pass.handle());
  EXPECT_EQ(call.form, 1);
  EXPECT_EQ(call.lines.leftBytes, 0);
  EXPECT_EQ(call.lines.lineBytes, bpl);
  EXPECT_EQ(call.lines.firstLine, 10);
  EXPECT_EQ(call.lines.lineCount, 2);
  EXPECT_EQ(call.lines.planes[0], buffer);
  // Each plane takes up two lines of the buffer, so plane k starts at 2 x k lines. Slots beyond
  // the three inks have to be null.
  EXPECT_EQ(call.lines.planes[1], buffer + 2 * bpl);
  EXPECT_EQ(call.lines.planes[2], buffer + 4 * bpl);
  for (int k = 3; k < 12; ++k) EXPECT_EQ(call.lines.planes[k], nullptr) << k;
  EXPECT_EQ(call.endOfPage, 0);
  EXPECT_EQ(call.a, 1);
  EXPECT_EQ(call.blank, 0);
  // Holds the line after the last one written, 10 + 2, and not the number of lines in this call.
  EXPECT_EQ(stage.linesWritten(), 12);
}

TEST(WeaveOutputStageTest, LeadInLinesGoBlankOneByOne) {
  struct Row {
    const char* name;
    int32_t firstLine, count;
    std::vector<int32_t> blanks;  // one entry per call
  } rows[] = {
      {"pair inside the lead-in", 4, 2, {1, 1}},
      {"pair across the end of the lead-in", 5, 2, {1, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StageFixture f;
    f.mode.leadIn = 6;
    WeaveOutputStage stage(f.Params());
    ASSERT_EQ(stage.Open(), 0);
    ASSERT_EQ(stage.WriteLines(r.count, r.firstLine), 0);
    ASSERT_EQ(f.pass.write2Calls.size(), r.blanks.size());
    int32_t bpl = f.geometry->bytesPerLine();
    for (size_t i = 0; i < r.blanks.size(); ++i) {
      SCOPED_TRACE(i);
      const auto& call = f.pass.write2Calls[i];
      EXPECT_EQ(call.lines.firstLine, r.firstLine + static_cast<int32_t>(i));
      EXPECT_EQ(call.lines.lineCount, 1);
      EXPECT_EQ(call.blank, r.blanks[i]);
      EXPECT_EQ(call.endOfPage, 0);
      if (r.blanks[i]) {
        for (uint8_t* plane : call.lines.planes) EXPECT_EQ(plane, nullptr);
      } else {
        // The second call of a split pair has to read the second line of each plane, so it starts
        // one line further on; the distance between planes is still two lines.
        uint8_t* line = f.geometry->buffer() + i * bpl;
        EXPECT_EQ(call.lines.planes[0], line);
        EXPECT_EQ(call.lines.planes[3], line + 3 * 2 * bpl);
        EXPECT_EQ(call.lines.planes[4], nullptr);
      }
    }
    // Blank lead-in lines count as written too.
    EXPECT_EQ(stage.linesWritten(), r.firstLine + r.count);
  }
}

TEST(WeaveOutputStageTest, RefusedWrites) {
  StageFixture f;
  f.mode.leadIn = 6;
  WeaveOutputStage stage(f.Params());
  ASSERT_EQ(stage.Open(), 0);
  f.pass.failWrite2Call = 1;
  EXPECT_EQ(stage.WriteLines(2, 4), -4002);
  EXPECT_EQ(f.pass.write2Calls.size(), 1u);  // the second line is not tried
  EXPECT_EQ(stage.linesWritten(), 0);
  // From here on the library refuses every write, and the three operations that use the write call
  // all have to report it.
  f.pass.write2Result = 0;
  EXPECT_EQ(stage.WriteLines(2, 10), -4002);
  EXPECT_EQ(stage.SkipLines(3, 12), -4002);
  EXPECT_EQ(stage.FinishPage(), -4002);
}

TEST(WeaveOutputStageTest, SkipAndFinishPage) {
  StageFixture f;
  WeaveOutputStage stage(f.Params());
  ASSERT_EQ(stage.Open(), 0);
  ASSERT_EQ(stage.WriteLines(2, 0), 0);
  ASSERT_EQ(stage.SkipLines(30, 2), 0);
  ASSERT_EQ(stage.FinishPage(), 0);
  ASSERT_EQ(f.pass.write2Calls.size(), 3u);
  const auto& skip = f.pass.write2Calls[1];
  EXPECT_EQ(skip.lines.firstLine, 2);
  EXPECT_EQ(skip.lines.lineCount, 30);
  EXPECT_EQ(skip.blank, 1);
  EXPECT_EQ(skip.endOfPage, 0);
  for (uint8_t* plane : skip.lines.planes) EXPECT_EQ(plane, nullptr);
  const auto& end = f.pass.write2Calls[2];
  // The page end is a blank call placed at the page length, 1000 here, wherever the last written
  // line was.
  EXPECT_EQ(end.lines.firstLine, stage.pageLength());
  EXPECT_EQ(end.endOfPage, 1);
  EXPECT_EQ(end.a, 1);
  EXPECT_EQ(end.blank, 1);
  for (uint8_t* plane : end.lines.planes) EXPECT_EQ(plane, nullptr);
  EXPECT_EQ(stage.linesWritten(), 2);  // skipping does not count
  stage.ResetPage();
  EXPECT_EQ(stage.linesWritten(), 0);
}

TEST(WeaveOutputStageTest, CloseAndDestruction) {
  {
    // The fixture stands outside the inner block, so the calls made by the stage's destructor can
    // be counted after it is gone.
    StageFixture f;
    {
      WeaveOutputStage stage(f.Params());
      ASSERT_EQ(stage.Open(), 0);
      EXPECT_EQ(stage.Close(), 0);
      EXPECT_FALSE(stage.open());
    }
    EXPECT_EQ(f.pass.endCalls.size(), 1u);  // nothing more at destruction
    EXPECT_TRUE(f.pass.write2Calls.empty());
  }
  {
    StageFixture f;
    f.pass.endResult = 0;
    {
      WeaveOutputStage stage(f.Params());
      ASSERT_EQ(stage.Open(), 0);
      EXPECT_EQ(stage.Close(), -4003);
      // A refused end leaves the stage open, so the state is not forgotten and the destructor gets
      // to try again.
      EXPECT_TRUE(stage.open());
    }
    // Still open: the destructor ends the page and the state.
    ASSERT_EQ(f.pass.write2Calls.size(), 1u);
    EXPECT_EQ(f.pass.write2Calls[0].endOfPage, 1);
    // One call from the refused Close and one from the destructor.
    EXPECT_EQ(f.pass.endCalls.size(), 2u);
  }
  {
    StageFixture f;
    { WeaveOutputStage stage(f.Params()); }
    EXPECT_TRUE(f.pass.write2Calls.empty());  // never opened: no calls
    EXPECT_TRUE(f.pass.endCalls.empty());
  }
}

TEST(WeaveStageHolderTest, PassesEveryOperationToTheStage) {
  StageFixture f;
  f.inkCount = 2;
  // Two inks have no colour format; the exception of the stage's constructor has to come through
  // the holder.
  EXPECT_THROW(WeaveStageHolder holder(f.Params()), CodeException);

  f.inkCount = 4;
  WeaveStageHolder holder(f.Params());
  EXPECT_EQ(holder.Open(), 0);
  EXPECT_EQ(holder.GetValue(1), 22);
  holder.ResetPage();
  EXPECT_EQ(holder.WriteLines(2, 4), 0);
  EXPECT_EQ(holder.LinesWritten(), 6);
  EXPECT_EQ(holder.SkipLines(4, 6), 0);
  EXPECT_EQ(holder.FinishPage(), 0);
  EXPECT_EQ(holder.Close(), 0);
  EXPECT_EQ(f.pass.init2Calls.size(), 1u);
  // One call each for the line pair, the skipped lines and the page end.
  EXPECT_EQ(f.pass.write2Calls.size(), 3u);
  EXPECT_EQ(f.pass.endCalls.size(), 1u);
}

}  // namespace
}  // namespace chromel
