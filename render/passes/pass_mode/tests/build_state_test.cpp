// BuildState and FV_MemSize on small per-case tables: flags, colour formats,
// FvExtra and the shift text, the mode and group geometry, the line layout,
// and every refusal of bad arguments or tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/passes/library/entry_points.h"
#include "render/passes/pass_mode/build_state.h"
#include "render/passes/pass_mode/mem_size.h"
#include "render/passes/pass_mode/read_extra.h"
#include "testing/harness/weftrun/table_fixture.h"

namespace {

using namespace weftrun;
using weftrun_test::TableFixture;

// ModeTableA rows at 720 x 720 for weave 0 (plain, mode 0), 1 and 2 (mode
// 2, pass resolution 720), and at 1440 x 720 (mode 2); geometry rows 0 (64
// plain rows) and 2 (16 + 16 rows: split 2).
class BuildTest : public TableFixture {
 protected:
  // Gives every test a set of tables that builds; a test then replaces just the ones it is about.
  void SetUp() override {
    Put(1014, {0});
    Put(1001, {0});
    Put(103, {0});
    Put(104, {0});
    Put(1102, ModeRows({{720, 720, 0, 0}, {720, 720, 1, 2}, {720, 720, 2, 2}, {1440, 720, 1, 2}}));
    Put(1103, ModeRows({{720, 720, 0, 0}, {720, 720, 1, 2}, {1440, 720, 1, 2}}));
    // The leading 16 is the row width. Rows follow in mode id order, so row 2 starts at element 1
    // + 16 x 2 = 33.
    std::vector<int16_t> geometry = {16};
    AppendRow(geometry, {64, 0, 0, 0, -9, -1, -1, -1, -9, -1, 100, -1, -1, -1, 0, 0});
    AppendRow(geometry, {8, 0, 0, 0, -1, -1, -1, -1, -1, -1, 100, -1, -1, -1, 0, 0});
    AppendRow(geometry, {16, 16, 0, 0, -9, -1, 1, 0, -9, -1, 100, -1, -1, -1, 0, 0});
    Put(1, geometry);
  }

  struct ModeRow {
    int16_t resX, resY, weave, modeId;
  };
  // Starts with the row count, then 13 cells per row. The ninth cell repeats resY, which gives an
  // interleave of 1, and the sub id in the tenth is -1, so no bottom-edge group is asked for.
  static std::vector<int16_t> ModeRows(const std::vector<ModeRow>& rows) {
    std::vector<int16_t> t = {static_cast<int16_t>(rows.size())};
    for (const ModeRow& r : rows) {
      AppendRow(t, {-1, r.resX, r.resY, r.weave, -1, r.modeId, 0x12, 0, r.resY, -1, 0x34, -1, -1});
    }
    return t;
  }
  static void AppendRow(std::vector<int16_t>& t, const std::vector<int16_t>& row) {
    t.insert(t.end(), row.begin(), row.end());
  }

  // The default flag 0x40 asks for plain compression. The line bytes of 100 and print end of 1000
  // are the base of the worked numbers in the tests below.
  BuildArgs Args(uint32_t flags = 0x40) {
    BuildArgs a;
    a.colourFormat = 1;
    a.resX = 720;
    a.resY = 720;
    a.flags = flags;
    a.lineBytes = 100;
    a.printEnd = 1000;
    a.env = &env;
    return a;
  }
};

TEST_F(BuildTest, PlainModeAndItsLineLayout) {
  FvStatePtr s = BuildState(Args());
  ASSERT_TRUE(s);
  const FvParams& p = s->params;
  EXPECT_EQ(p.planes, 4);
  EXPECT_EQ(p.weaveMode, 0);
  EXPECT_EQ(p.interleave, 1);
  EXPECT_EQ(p.dotSizeCode, 0x12);
  EXPECT_EQ(p.idBytes[0], 0x34);
  EXPECT_EQ(s->geometry[2].rows[0], 64);
  EXPECT_EQ(s->geometry[2].split, 1);
  EXPECT_EQ(s->geometry[2].passesPerPosition, 1);
  EXPECT_EQ(s->geometry[1].rows[0], 64);  // groups 1 and 3 copy group 2
  EXPECT_EQ(s->geometry[3].passesPerPosition, 1);
  // extra = max(1 x 1 x 1, 0) = 1; 101 rounded up to a multiple of 2.
  EXPECT_EQ(p.lineBytes, 102);
  EXPECT_EQ(p.lineMargin, 2);
  // There are no shifts and no fine start, so the whole margin becomes the lead.
  EXPECT_EQ(p.lineLead, 2);
  EXPECT_EQ(p.param10, 2);
  // Four planes of 102 bytes make 408, and the next multiple of 256 is 512.
  EXPECT_EQ(p.padBytes, 512 - 4 * 102);
  EXPECT_EQ(s->oddMask, 0xAAAA);
  EXPECT_EQ(s->evenMask, 0x5555);
  EXPECT_EQ(s->run.lastGroup, 3);
  // Mode 0 makes SelectPassMode drop the plane-offset row.
  EXPECT_EQ(p.offsetRow, -1);
  EXPECT_EQ(s->env, &env);
}

TEST_F(BuildTest, ColourFormats) {
  struct Row {
    int32_t format;
    int32_t planes;  // 0: refused
  };
  // Format 0 has one plane and passes the format check, so its refusal has to come from the empty
  // mode table. The values -1 and 9 lie just outside the plane table on either side and must be
  // refused before it is indexed.
  const Row rows[] = {{0, 0}, {1, 4}, {2, 3}, {3, 6}, {4, 0}, {5, 0}, {6, 0}, {7, 7}, {8, 8}, {9, 0}, {-1, 0}};
  Put(1101, ModeRows({}));  // format 0 finds no mode
  for (const Row& row : rows) {
    SCOPED_TRACE(row.format);
    BuildArgs a = Args();
    a.colourFormat = row.format;
    FvStatePtr s = BuildState(a);
    ASSERT_EQ(static_cast<bool>(s), row.planes != 0);
    if (s) {
      EXPECT_EQ(s->params.planes, row.planes);
    }
  }
}

TEST_F(BuildTest, Flags) {
  struct Row {
    const char* name;
    uint32_t flags;
    std::function<void(const FvState&)> check;
  };
  // Each check runs on a finished state, so a row also shows that the build succeeds with its
  // flags.
  const Row rows[] = {
      {"none", 0,
       [](const FvState& s) {
         // With no edge bit set, the closing row of the edge table applies.
         EXPECT_EQ(s.run.edgeMode, 0);
         EXPECT_EQ(s.run.formFeedAtEnd, 1);
         EXPECT_EQ(s.run.resetAtPageEnd, 1);
         EXPECT_EQ(s.params.bitsPerDot, 1);
         EXPECT_EQ(s.run.option0, 1);  // threshold 253 is negative as a byte
       }},
      {"dot mode, mirrored", 0x05,
       [](const FvState& s) {
         EXPECT_EQ(s.params.dotModeBit, 1);
         EXPECT_EQ(s.run.mirrored, 1);
       }},
      {"bit 3", 0x08,
       [](const FvState& s) {
         EXPECT_EQ(s.run.edgeMode, 3);
         EXPECT_EQ(s.run.formFeedAtEnd, 1);
         EXPECT_EQ(s.run.resetAtPageEnd, 0);
       }},
      {"bits 8 and 9 take bit 8", 0x300,
       [](const FvState& s) {
         EXPECT_EQ(s.run.edgeMode, 3);
         EXPECT_EQ(s.run.formFeedAtEnd, 0);
         // Bit 9 alone would give 1 here, so the 0 shows that the earlier table row won.
         EXPECT_EQ(s.run.resetAtPageEnd, 0);
       }},
      {"bit 9", 0x200,
       [](const FvState& s) {
         EXPECT_EQ(s.run.edgeMode, 0);
         EXPECT_EQ(s.run.formFeedAtEnd, 0);
         EXPECT_EQ(s.run.resetAtPageEnd, 1);
       }},
      {"bit 13", 0x2000,
       [](const FvState& s) {
         EXPECT_EQ(s.run.edgeMode, 3);
         EXPECT_EQ(s.run.formFeedAtEnd, 0);
         EXPECT_EQ(s.run.resetAtPageEnd, 1);
       }},
      {"weave 1", 0x10, [](const FvState& s) { EXPECT_EQ(s.params.weaveMode, 1); }},
      {"weave 2 over 1", 0x30, [](const FvState& s) { EXPECT_EQ(s.params.weaveMode, 1); }},
      {"two bits", 0x80,
       [](const FvState& s) {
         EXPECT_EQ(s.params.bitsPerDot, 2);
         EXPECT_EQ(s.oddMask, 0xCCCC);
         EXPECT_EQ(s.evenMask, 0x3333);
       }},
      {"plain compression", 0x40,
       [](const FvState& s) {
         // As a signed byte 253 is -3. The cast lets the test compare the bits without regard to
         // the sign.
         EXPECT_EQ(static_cast<uint8_t>(s.run.compressThreshold), 253);
         EXPECT_EQ(s.run.option0, 1);
       }},
      {"sizing, any kind, flag 16", 0x11800,
       [](const FvState& s) {
         // 0x11800 is 0x10000 + 0x1000 + 0x800, that is bits 16, 12 and 11.
         EXPECT_EQ(s.run.sizingOnly, 1);
         EXPECT_EQ(s.run.anyKind, 1);
         EXPECT_EQ(s.params.flag16, 1);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FvStatePtr s = BuildState(Args(row.flags));
    ASSERT_TRUE(s);
    row.check(*s);
  }
  // Weave 2 finds its own row; the woven mode 2 prints in two passes.
  FvStatePtr s = BuildState(Args(0x20));
  ASSERT_TRUE(s);
  // DecodeFlags stores 2 for bit 5, so the 1 found here is written by a later step of the build.
  EXPECT_EQ(s->params.weaveMode, 1);
  // Geometry row 2 has 16 and 16 rows, hence 16 / 16 + 1 = 2. Row 0 would have given 1.
  EXPECT_EQ(s->geometry[2].split, 2);
}

TEST_F(BuildTest, CompressionThresholdFromTheTable) {
  // The first number is the count, so this list holds the single parameter 100.
  Put(1001, {1, 100});
  FvStatePtr s = BuildState(Args(0));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->run.compressThreshold, 100);
  EXPECT_EQ(s->run.option0, 0);
  // The same table with the flag set: the fixed threshold must replace the 100 that was read.
  s = BuildState(Args(0x40));
  ASSERT_TRUE(s);
  EXPECT_EQ(static_cast<uint8_t>(s->run.compressThreshold), 253);
}

TEST_F(BuildTest, ExtraPageEnd) {
  // The page end equals the print end. That is accepted, but it brings in no bottom-edge group,
  // since ReadExtra asks for a strictly longer page. The record is changed in place between the
  // builds, and each build reads it anew through a.extra.
  FvExtraRecord record{1000, -1, 0, nullptr};
  FvExtra extra{0, 0, &record};
  BuildArgs a = Args();
  a.extra = &extra;
  FvStatePtr s = BuildState(a);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->run.useGroup4, 0);
  EXPECT_EQ(s->params.pageEnd, 1000);
  EXPECT_EQ(s->params.pageStep, 1000);
  // One below the print end, the nearest value that must fail.
  record.pageEnd = 999;
  EXPECT_FALSE(BuildState(a));
  extra.form = 2;
  // Restored to a good page end, so that the form alone can cause the refusal.
  record.pageEnd = 1000;
  EXPECT_FALSE(BuildState(a));
  extra.data = nullptr;  // a null record counts as absent, whatever the form
  EXPECT_TRUE(BuildState(a));
}

TEST_F(BuildTest, BottomGroupSubIds) {
  // A mode whose sub id asks for the page end: geometry row 1, sub id -1001.
  std::vector<int16_t> modes = {1};
  AppendRow(modes, {-1, 720, 720, 0, -1, 1, 0, 0, 720, -1001, 0, -1, -1});
  Put(1102, modes);
  // A page end of 1200 lies past the print end of 1000, which turns the bottom-edge group on
  // before the sub id is looked at.
  FvExtraRecord record{1200, -1, 0, nullptr};
  FvExtra extra{0, 0, &record};
  // Bit 9 leaves the edge mode at 0; an edge mode of 3 would be refused together with the longer
  // page.
  BuildArgs a = Args(0x200);
  a.extra = &extra;
  FvStatePtr s = BuildState(a);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->params.printEnd, 1200);
  // The page-end rule moves the print end to 1200 and then switches the group off again, so group
  // 3 stays the last one.
  EXPECT_EQ(s->run.useGroup4, 0);
  EXPECT_EQ(s->groups[4].passLimit, 0);
  EXPECT_EQ(s->groups[4].feeds.id, -1);
  EXPECT_EQ(s->run.lastGroup, 3);

  // -1002 also sets group 3's program; -998 names Group4Table row 2.
  modes[10] = -1002;
  Put(1102, modes);
  s = BuildState(a);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->groups[3].program, kProgramRepeat);
  EXPECT_EQ(s->params.printEnd, 1200);

  // Element 0 is the row count, so element 10 is the tenth cell of the row, the sub id.
  modes[10] = -998;
  Put(1102, modes);
  EXPECT_FALSE(BuildState(a)) << "Group4Table absent";
  // The width 8 comes first, then three rows of eight cells. The 6 that opens row 2 is the value
  // looked for in rows[0] below, so reading a wrong row would show.
  Put(105, {8, 0, 0, 0, 0, -1, -1, 0, -1,  //
            0, 0, 0, 0, -1, -1, 0, -1,     //
            6, 0, 0, 0, -1, -1, 0, -1});
  s = BuildState(a);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->groups[3].program, kProgramRepeat);
  EXPECT_EQ(s->run.useGroup4, 1);
  EXPECT_EQ(s->geometry[4].rows[0], 6);
  EXPECT_EQ(s->geometry[4].modeId, 2);
  EXPECT_EQ(s->groups[4].passLimit, kPassLimitUnbounded);
  EXPECT_EQ(s->run.lastGroup, 4);
  // Only the page-end rules move the print end, so it keeps the caller's value here.
  EXPECT_EQ(s->params.printEnd, 1000);

  // An edge mode cannot go with the bottom group.
  a.flags = 0x08;
  // Flag 0x08 gives edge mode 3 and the longer page sets useGroup4, so ReadExtra refuses the pair
  // before any mode is chosen.
  EXPECT_FALSE(BuildState(a));
}

TEST_F(BuildTest, SplitAndPassesPerPosition) {
  // rows0 16, rows1 16: split 2; mode id 50 with kind 1 prints it in one pass.
  std::vector<int16_t> geometry(1 + 16 * 51, 0);
  // The table must reach row 50, so it has 51 rows, of which the first 50 stay zero.
  geometry[0] = 16;
  const std::vector<int16_t> row = {16, 16, 0, 0, -9, -1, 1, 0, -9, -1, 100, -1, -1, -1, 0, 0};
  std::copy(row.begin(), row.end(), geometry.begin() + 1 + 16 * 50);
  Put(1, geometry);
  std::vector<int16_t> modes = {1};
  AppendRow(modes, {-1, 720, 720, 0, -1, 50, 0, 0, 720, -1, 0, -1, -1});
  Put(1102, modes);
  BuildArgs a = Args();
  // Mode id 50 is below 108, so kind 1 with a split of 2 lowers the passes to one. The override
  // cell of the row is -1 and does not interfere.
  a.kind = 1;
  FvStatePtr s = BuildState(a);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->geometry[2].split, 2);
  EXPECT_EQ(s->geometry[2].passesPerPosition, 1);
  // With any other kind the passes simply follow the split.
  a.kind = 0;
  s = BuildState(a);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->geometry[2].passesPerPosition, 2);
}

// Each row spoils one thing in a setup that otherwise builds, so the refusal can be tied to that
// change. The callbacks get the fixture to replace tables and the arguments to alter them.
TEST_F(BuildTest, Refusals) {
  struct Row {
    const char* name;
    std::function<void(BuildTest&, BuildArgs&)> change;
  };
  // The single row becomes row 0, the one that the default plain mode names.
  auto geometryRow = [](BuildTest& t, std::vector<int16_t> row) {
    std::vector<int16_t> g = {16};
    AppendRow(g, row);
    t.Put(1, g);
  };
  const Row rows[] = {
      {"no env", [](BuildTest&, BuildArgs& a) { a.env = nullptr; }},
      {"resX 0", [](BuildTest&, BuildArgs& a) { a.resX = 0; }},
      {"resY 0", [](BuildTest&, BuildArgs& a) { a.resY = 0; }},
      {"negative line bytes", [](BuildTest&, BuildArgs& a) { a.lineBytes = -1; }},
      {"negative print end", [](BuildTest&, BuildArgs& a) { a.printEnd = -1; }},
      {"no feature list", [](BuildTest& t, BuildArgs&) { t.PutBytes(1014, {}); }},
      {"no parameter list", [](BuildTest& t, BuildArgs&) { t.PutBytes(1001, {}); }},
      {"mode table 2", [](BuildTest& t, BuildArgs&) { t.Put(1001, {8, 0, 0, 0, 0, 1, 0, 0, 2}); }},
      {"no matching mode", [](BuildTest&, BuildArgs& a) { a.resX = 360; }},
      {"no geometry", [](BuildTest& t, BuildArgs&) { t.PutBytes(1, {}); }},
      {"interleave 0 (pass resolution above resY)",
       [](BuildTest& t, BuildArgs&) {
         std::vector<int16_t> m = {1};
         // 720 / 1440 is 0 in whole numbers, below the lowest interleave allowed.
         AppendRow(m, {-1, 720, 720, 0, -1, 1, 0, 0, 1440, -1, 0, -1, -1});
         t.Put(1102, m);
       }},
      {"interleave 36",
       [](BuildTest& t, BuildArgs&) {
         std::vector<int16_t> m = {1};
         // 720 / 20 = 36, above kMaxInterleave, which is 32.
         AppendRow(m, {-1, 720, 720, 0, -1, 1, 0, 0, 20, -1, 0, -1, -1});
         t.Put(1102, m);
       }},
      {"split 3", [=](BuildTest& t, BuildArgs&) { geometryRow(t, {64, 0, 0, 0, -9, -1, -1, -1, -9, -1, 100, 3, -1, -1, 0, 0}); }},
      {"split from rows 3", [=](BuildTest& t, BuildArgs&) { geometryRow(t, {8, 17, 0, 0, -9, -1, -1, -1, -9, -1, 100, -1, -1, -1, 0, 0}); }},
      {"no passes per position", [=](BuildTest& t, BuildArgs&) { geometryRow(t, {64, 0, 0, 0, -9, -1, -1, -1, -9, -1, 100, -1, -1, 0, 0, 0}); }},
      {"negative rows", [=](BuildTest& t, BuildArgs&) { geometryRow(t, {64, 0, -2, 0, -9, -1, -1, -1, -9, -1, 100, -1, -1, -1, 0, 0}); }},
      {"plane-offset base 0",
       [](BuildTest& t, BuildArgs&) {
         t.Put(1001, {9, 0, 0, 0, 0, 1, 0, 0, 0, 0});
         std::vector<int16_t> m = {1};
         // Mode 1 is used because for mode 0 SelectPassMode resets the offset row to -1 before
         // ReadPlaneOffsets runs.
         AppendRow(m, {-1, 720, 720, 0, -1, 1, 0, 0, 720, -1, 0, -1, -1});
         t.Put(1102, m);
         t.Put(107, {14, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
       }},
      {"shift resolution below resX",
       [](BuildTest& t, BuildArgs& a) {
         // Static, because the arguments keep a pointer to the extra record after this callback
         // has returned.
         static const FvExtraRecord record{1000, -1, 0, "abc0101"};
         static const FvExtra extra{1, 0, &record};
         a.extra = &extra;
         // The last two parameters are the shift resolution and the shift limit. 360 / 720 is 0 in
         // whole numbers, so FinishState finds no usable ratio.
         t.Put(1001, {13, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 360, 8});
       }},
      {"shift above its limit",
       [](BuildTest& t, BuildArgs& a) {
         static const FvExtraRecord record{1000, -1, 0, "abc0109"};
         static const FvExtra extra{1, 0, &record};
         a.extra = &extra;
         // The resolution now matches resX, so the ratio is 1 and passes. The second plane's shift
         // of 9 is just past the limit of 8.
         t.Put(1001, {13, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 720, 8});
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Puts the standard tables back. Otherwise a table replaced by the previous row could cause
    // the next refusal and hide a missing check.
    SetUp();
    BuildArgs a = Args();
    row.change(*this, a);
    EXPECT_FALSE(BuildState(a));
  }
}

TEST_F(BuildTest, ShiftTextStopsAtItsEnd) {
  struct Row {
    const char* name;
    const char* text;
    std::vector<int32_t> shifts;  // planes 0 to 3
  };
  // The first row covers the ends of the signed range: FF is 255 - 256 = -1, 7f stays 127 and 80
  // becomes 128 - 256 = -128. In the second, g and z count as 0, so "g1" is 1 and "zz" is 0.
  const Row rows[] = {
      {"four planes", "abc01FF7f80", {1, -1, 127, -128}},
      {"lower case and others", "abcfeg1zz", {-2, 1, 0, 0}},
      {"ends inside a number", "abc0A1", {10, 1, 0, 0}},
      {"ends at a number", "abc0A", {10, 0, 0, 0}},
      {"ends before the numbers", "ab", {0, 0, 0, 0}},
      {"empty", "", {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Exactly the text's bytes, so a read past its NUL is caught.
    std::vector<char> text(row.text, row.text + std::string(row.text).size() + 1);
    // ReadShiftText is called directly on a bare state, which needs just planes and bitsPerDot
    // set.
    FvStatePtr s = NewState();
    s->params.planes = 4;
    s->params.bitsPerDot = 2;
    ReadShiftText(*s, text.data());
    // Two bits per dot double each shift. Planes that the text does not reach must be 0.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s->params.planeShift[i], 2 * row.shifts[static_cast<size_t>(i)]) << i;
  }
}

TEST_F(BuildTest, PlaneShiftsWidenTheLine) {
  // The digits give shifts of 1, 2, -2 and 0 dots, all within the limit of 16.
  static const FvExtraRecord record{1000, -1, 0, "abc0102FE00"};
  FvExtra extra{1, 0, &record};
  // A shift resolution of 1440 is twice resX, so the shift room is halved when it is counted in
  // line bytes.
  Put(1001, {13, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1440, 16});
  BuildArgs a = Args();
  a.extra = &extra;
  FvStatePtr s = BuildState(a);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->run.hasPlaneShifts, 1);
  EXPECT_EQ(s->params.planeShift[2], -2);
  EXPECT_EQ(s->params.shiftLimit, 16);
  // shiftBytes = ((16 + 7) / 8) / (1440 / 720) = 1; 100 + 1 + 2 = 103 -> 104.
  EXPECT_EQ(s->params.lineBytes, 104);
  // The margin is 104 - 100 = 4, less one shift byte on either side.
  EXPECT_EQ(s->params.lineLead, 4 - 2);
}

TEST_F(BuildTest, StartPositionSplit) {
  BuildArgs a = Args();
  a.startX = 21;
  FvStatePtr s = BuildState(a);
  ASSERT_TRUE(s);
  // step 8: 16 and a rest of 5 bits, which needs a byte of margin.
  EXPECT_EQ(s->params.startX, 16);
  EXPECT_EQ(s->params.fineX, 5);
  // The fine start needs (5 + 7) / 8 = 1 byte, no more than the one byte that the dot split takes
  // anyway, so the line is as long as with a start of 0.
  EXPECT_EQ(s->params.lineBytes, 102);
  EXPECT_EQ(s->params.lineLead, 2 - 0 - 1);
}

// Counts the allocations of one good build, then repeats the build with a different allocation
// failing each time. Every repeat must return null and leave no block live.
TEST_F(BuildTest, EveryAllocationFailureLeavesNothing) {
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  // The eighth parameter is 1, which selects mode table B; for colour format 1 that is table 1104.
  Put(1001, {8, 0, 0, 0, 0, 1, 0, 0, 1});
  Put(1104, {1, -1, 720, 720, 0, -1, 0, -1, 0, 0, 0});
  Put(1106, {11, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0});
  Put(1107, {2, 0, 0});
  {
    // The inner block releases this state before the loop, since a state still held would keep the
    // live count above 0.
    FvStatePtr s = BuildState(Args());
    ASSERT_TRUE(s);
  }
  int allocations = memory.allocations;
  // With at least two allocations, one of the failures comes when there is already something to
  // free.
  ASSERT_GE(allocations, 2);
  for (int fail = 1; fail <= allocations; ++fail) {
    SCOPED_TRACE(fail);
    // The allocation count runs on from build to build, so the failing one is given relative to
    // the present count.
    memory.failAllocation = memory.allocations + fail;
    int before = memory.allocations;
    EXPECT_FALSE(BuildState(Args()));
    EXPECT_EQ(memory.live, 0);
    // A failed build may stop early. Moving the count on by a full build puts it at or past the
    // failing number before the next round.
    memory.allocations = before + allocations;
  }
}

TEST_F(BuildTest, Init2StoresNullOnFailureAndEndReleases) {
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  FvState* state = nullptr;
  ASSERT_EQ(Init2(&state, 1, 720, 720, 0, 0x40, 0, 100, 1000, &env, nullptr), 1);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(End(state), 1);
  EXPECT_EQ(memory.live, 0);
  // The variable still holds the pointer that End released, so the null checked next shows that a
  // refused Init2 overwrites it.
  EXPECT_EQ(Init2(&state, 4, 720, 720, 0, 0x40, 0, 100, 1000, &env, nullptr), 0);
  EXPECT_EQ(state, nullptr);
  // A copy, so that the fixture's own environment keeps its output procedure for the calls that
  // follow.
  FvEnv noOutput = env;
  noOutput.outputProc = nullptr;
  EXPECT_EQ(Init2(&state, 1, 720, 720, 0, 0x40, 0, 100, 1000, &noOutput, nullptr), 0);
  EXPECT_EQ(End(nullptr), 1);
  // The 16-bit form: flags, start and line bytes cut to 16 bits.
  ASSERT_EQ(Init(&state, 1, 720, 720, 0, static_cast<uint16_t>(0x10040), 21, 100, 1000, &env), 1);
  EXPECT_EQ(state->params.startX, 16);
  // 0x10040 cut to 16 bits is 0x0040: bit 16 is lost and the plain-compression flag stays.
  EXPECT_EQ(state->params.flag16, 0);
  End(state);
}

TEST_F(BuildTest, WriteRefusesWithoutTouchingTheState) {
  FvState* state = nullptr;
  ASSERT_EQ(Init2(&state, 1, 720, 720, 0, 0x40, 0, 100, 1000, &env, nullptr), 1);
  // The last member points back at the band itself, so following it would never reach a null
  // pointer.
  FvBand band{2, 0, &band};
  // Set to a known value, so that a change made by a refused call would show.
  state->page.pageState = 0;
  EXPECT_EQ(Write2(state, &band, 0, 1, 0), 0);
  EXPECT_EQ(state->page.pageState, 0);
  EXPECT_EQ(Write2(state, nullptr, 0, 1, 0), 0);
  End(state);
}

// FV_MemSize against the formulas worked by hand for two configurations.
TEST_F(BuildTest, MemSizeOfTwoConfigurations) {
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);

  // Four planes, 720 x 720, plain 64-row band, 100 input bytes per line:
  // line bytes 102, pad 104, record 512 bytes (128 per plane), 64 lines,
  // m = 6 (one pass per position).
  FvMemInfo info{};
  ASSERT_EQ(MemSize(1, 720, 720, 0, 0x40, 100, &env, nullptr, &info), 1);
  // The terms stand in the order that MeasureState adds them: 64 + 32 + 512 + 2 x 8576 + 16600 =
  // 34360.
  const uint32_t fixedA = 512 / 8 + 256 / 8 + 512 + 2 * (128 + 128 * 6 + 12 * (64 + 9 * 64)) + 16600;
  EXPECT_EQ(fixedA, 34360u);
  EXPECT_EQ(info.fixed, fixedA);
  // The line data is one 512-byte record for each of the 64 lines, plus the fixed part.
  EXPECT_EQ(info.lineData, 512u * 64 + fixedA);
  // Here each line adds 216 bytes, and the 64 rows of the band add a full record each.
  EXPECT_EQ(info.lineRecords, 64u * 216 + fixedA + 64 * 512);
  // Groups 2 and 3 (computed limit) are in use: 64 rows x 102 bytes x 4 planes + 200.
  EXPECT_EQ(info.passBuffer, 65536u);

  // Eight planes, two bits, 1440 x 720 woven split 2 (32 rows, two passes
  // per position), 1000 input bytes: extra 2 x 2 x 2 = 8, line bytes 1008,
  // record 8 x 1008 + 128 = 8192 (1024 per plane), 32 lines, m = 4.
  ASSERT_EQ(MemSize(8, 1440, 720, 0, 0xD0, 1000, &env, nullptr, &info), 1);
  // Two passes per position make m 4 instead of 6: 1024 + 256 + 8192 + 2 x 5376 + 16600 = 36824.
  const uint32_t fixedB = 8192 / 8 + 2048 / 8 + 8192 + 2 * (1024 + 128 * 4 + 12 * (32 + 9 * 32)) + 16600;
  EXPECT_EQ(fixedB, 36824u);
  EXPECT_EQ(info.fixed, fixedB);
  EXPECT_EQ(info.lineData, 8192u * 32 + fixedB);
  EXPECT_EQ(info.lineRecords, 32u * 216 + fixedB + 32 * 8192);
  // 8 planes x 32 rows x 504 bytes + 200 = 129224, up to 2 x 65536.
  EXPECT_EQ(info.passBuffer, 131072u);

  // MemSize builds a state for each call, and none may be left behind.
  EXPECT_EQ(memory.live, 0);
  // Filled with known values, so that the check after the refused format shows the record was not
  // written.
  info = FvMemInfo{1, 2, 3, 4};
  EXPECT_EQ(MemSize(4, 720, 720, 0, 0x40, 100, &env, nullptr, &info), 0);
  EXPECT_EQ(info.lineData, 1u);
  // The arguments are good here, so the missing output record alone causes the refusal.
  EXPECT_EQ(MemSize(1, 720, 720, 0, 0x40, 100, &env, nullptr, nullptr), 0);
}

TEST_F(BuildTest, MemSizePast32BitsFails) {
  FvMemInfo info{};
  // The line size is still a positive 32-bit number and passes the argument check. Eight planes of
  // it do not fit in 32 bits, so FinishState already refuses the state, before the sizes are
  // worked out.
  EXPECT_EQ(MemSize(8, 1440, 720, 0, 0xD0, 0x7FFF0000, &env, nullptr, &info), 0);
}

}  // namespace
