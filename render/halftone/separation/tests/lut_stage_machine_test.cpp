// The stage machine's request sequence and its calls into the readers,
// shown by a recording provider of resources and readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/platform/global_memory.h"
#include "render/halftone/separation/lut_separation_object.h"
#include "render/halftone/separation/tests/recording_readers.h"
#include "render/halftone/separation/tests/separation_test_support.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using dithra_test::ChainRun;
using dithra_test::Items;
using dithra_test::RecordingReaders;
using dithra_test::RowIds;
using Log = std::vector<std::string>;
using Resources = std::map<int32_t, std::vector<uint8_t>>;

// Holds one job and at most one separation object. A test changes config, sep or items first and
// then calls Run, which creates the object and walks the chain. A test that runs more than once
// calls Destroy in between, because Run overwrites s without releasing it.
class StageMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config = dithra_test::DefaultConfig();
    // The job carries the address of the list, so items added later, but before the run, are seen.
    sep.paramList = &items.head;
  }
  void TearDown() override {
    Destroy();
    // Checked after every test, so a block that any chain leaves behind, even a failed one, fails
    // its test.
    EXPECT_EQ(memory.live, 0);
  }
  void Create() {
    int32_t first = -5;
    ASSERT_EQ(CreateLutSeparation(sep, config, &first, &s), kOk);
    ASSERT_EQ(first, 0);
  }
  // Does nothing when s is null, so loops can call it at the top of each row, the first one
  // included.
  void Destroy() {
    if (s) {
      EXPECT_EQ(DestroyLutSeparation(s, fakes), kOk);
    }
    s = nullptr;
  }
  ChainRun Run(const RowIds& ids, Resources extra = {}) {
    Create();
    // Id 0 is the selection table, the first resource the chain asks for. The colour table and the
    // ink curves are filed under the ids its row names.
    Resources resources = {{0, dithra_test::SelectionTable(ids)},
                           {ids.cmm, dithra_test::SmallColorTable()},
                           {ids.smb, {1, 2, 3}}};
    // An extra resource with the id of a default one replaces it; ProfileNotAppliedWithInkSet0
    // swaps the colour table 200 this way.
    for (auto& [id, bytes] : extra) resources[id] = bytes;
    return dithra_test::RunChain(s, fakes.readers(), resources);
  }

  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override useMemory{common::MemorySeam(), memory};
  RecordingReaders fakes;
  Items items;
  SepParams sep{};
  HtConfig config{};
  LutSeparation* s = nullptr;
};

TEST_F(StageMachineTest, WithoutOptionalTablesTheColourTableComesSecond) {
  ChainRun run = Run(RowIds{});
  EXPECT_EQ(run.code, kOk);
  EXPECT_EQ(run.requested, (std::vector<int32_t>{0, 200, 400}));
  // The numbers come from the job: 3 is the size of the ink curve resource, 2 the output bits, 1
  // the ink set and 256 the gray levels of the black ramp.
  EXPECT_EQ(fakes.log, (Log{"ResampleInkGrid", "ReadInkCurves 3", "FoldSmallDotCurves 2", "RemapInkCurves 1",
                            "LoadCalibration", "InterpolateInkGrid 256"}));
  EXPECT_EQ(s->stage, 8);
  EXPECT_EQ(s->calibrationBase, 0u);
  // The black ramp read back through the final layout (3-byte pixels, R first).
  EXPECT_EQ(s->pixelStride, 3);
  // The fake interpolation returns the byte at offsetR, so level 77 comes back as 77 only if the
  // stride and offset match the pixels that were built.
  EXPECT_EQ(s->record->blackRamp[77], 77);
  EXPECT_EQ(s->record->htId, 600u);
}

TEST_F(StageMachineTest, OptionalTablesInTheirOrder) {
  RowIds ids;
  ids.clutB = 220;
  ids.gammaClut = 230;
  ids.srcProf = 250;
  fixtures::ClutSpec rgb;
  rgb.inkCodes = {0, 0, 0};
  // Two positions on each of three axes make 8 nodes, and 3 inks per node need the 24 bytes
  // assigned next.
  rgb.positions = {{0, 255}, {0, 255}, {0, 255}};
  rgb.nodes.assign(24, 9);
  std::vector<uint8_t> matrix;
  // i % 4 == 0 holds for 0, 4 and 8, the diagonal of a 3 x 3 matrix stored row by row.
  for (int i = 0; i < 9; ++i) common::AppendU16LE(matrix, i % 4 == 0 ? 16384 : 0);
  ChainRun run = Run(ids, {{220, fixtures::TaggedTableBytes({fixtures::ClutSection(rgb)})},
                           {230, fixtures::TaggedTableBytes({{"gama", {150}}, {"clut", matrix}})},
                           {250, {7, 7}}});
  EXPECT_EQ(run.code, kOk);
  // The tables come in a fixed order of their own: 220, 230 and the profile 250 before the colour
  // table 200, and the ink curves 400 last.
  EXPECT_EQ(run.requested, (std::vector<int32_t>{0, 220, 230, 250, 200, 400}));
  EXPECT_EQ(s->clutB.clut->gridR, 2u);
  EXPECT_EQ(s->clutGamma, 150u);
  // The profile was read; without a lookup table its grid nodes are used.
  EXPECT_EQ(fakes.log[0], "ReadIccProfile 2");
  EXPECT_EQ(fakes.log[1], "UseIccGridNodes");
}

TEST_F(StageMachineTest, ProfileNotAppliedWithInkSet0) {
  RowIds ids;
  ids.srcProf = 250;
  config.inkSet = 0;
  std::vector<uint8_t> table = dithra_test::SmallColorTable();
  ChainRun run = Run(ids, {{250, {7}}, {200, fixtures::TaggedTableBytes({fixtures::ClutSection(dithra_test::SmallClut()),
                                                                        {"mlut", {0, 0, 0, 0, 1, 2}}})}});
  EXPECT_EQ(run.code, kOk);
  EXPECT_EQ(fakes.log[0], "ReadIccProfile 1");
  // Resampling follows the reading of the profile directly, so neither ApplyIccTable nor
  // UseIccGridNodes was called, although the colour table has an mlut section.
  EXPECT_EQ(fakes.log[1], "ResampleInkGrid");
}

// The id requested is the row's id plus one of the area offsets 0, 10 and 20 that SelectionTable
// writes. A choice of 2 in item 288 gives 240 + 10 = 250. Without both items, or with 272 set to
// 0, the table is not requested and clutAId stays 0xFFFFFFFF.
TEST_F(StageMachineTest, AuxiliaryTableAByItems272And288) {
  struct Row {
    const char* name;
    bool item272;
    uint8_t choice272;
    bool item288;
    uint8_t choice288;
    std::vector<int32_t> requested;
    // The id from the selection row without the area offset, so it stays 240 even when 250 or 260
    // was requested.
    uint32_t clutAId;
  } rows[] = {
      {"no items: never asked for", false, 0, false, 0, {0, 200, 400}, 0xFFFFFFFFu},
      {"272 of 0", true, 0, true, 2, {0, 200, 400}, 0xFFFFFFFFu},
      {"272 without 288", true, 1, false, 0, {0, 200, 400}, 0xFFFFFFFFu},
      {"288 of 1: first offset", true, 1, true, 1, {0, 240, 200, 400}, 240},
      {"288 of 2: second offset", true, 1, true, 2, {0, 250, 200, 400}, 240},
      {"288 of 3: third offset", true, 1, true, 3, {0, 260, 200, 400}, 240},
      {"288 of 7: like 1", true, 1, true, 7, {0, 240, 200, 400}, 240},
  };
  fixtures::ClutSpec rgb;
  rgb.inkCodes = {0, 0, 0};
  rgb.positions = {{0, 255}, {0, 255}, {0, 255}};
  rgb.nodes.assign(24, 9);
  const std::vector<uint8_t> clut = fixtures::TaggedTableBytes({fixtures::ClutSection(rgb)});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Destroy();
    // Assigned in place, so the address held in sep.paramList stays valid while the list is
    // emptied.
    items = Items{};
    if (row.item272) items.Add(kTableChoiceItemId, &row.choice272);
    if (row.item288) items.Add(kAreaChoiceItemId, &row.choice288);
    RowIds ids;
    ids.clutA = 240;
    // All three candidates are on offer, so the list of requests alone shows which one was chosen.
    ChainRun run = Run(ids, {{240, clut}, {250, clut}, {260, clut}});
    EXPECT_EQ(run.code, kOk);
    EXPECT_EQ(run.requested, row.requested);
    EXPECT_EQ(s->clutAId, row.clutAId);
  }
}

TEST_F(StageMachineTest, ColourTableStageRules) {
  struct Row {
    const char* name;
    std::function<void(HtConfig&, SepParams&, RowIds&, fixtures::ClutSpec&)> change;
    uint32_t code;
    Log log;  // the calls up to the ink curves
  } rows[] = {
      {"kind 2 adjusts, then resamples", [](HtConfig&, SepParams& p, RowIds&, fixtures::ClutSpec&) { p.kind = 2; },
       kOk, {"AdjustKind2Table", "ResampleInkGrid"}},
      {"a four-axis tagged table is resampled",
       [](HtConfig&, SepParams&, RowIds&, fixtures::ClutSpec& c) {
         c.axesByte = 4;
         c.positions.push_back({0, 255});
         // Four axes of 2 positions make 16 nodes of 4 inks, or 64 bytes. The 32 bytes added here
         // are zero.
         c.nodes.resize(64);
       },
       kOk, {"ResampleInkGrid"}},
      {"HT-ID 350 with mode 3 and option 1", [](HtConfig& c, SepParams&, RowIds& r, fixtures::ClutSpec&) {
         // This row and the next differ only in modeOption: with 1 the HT-ID 350 is refused, with
         // 2 it is accepted.
         c.mode = 3;
         c.modeOption = 1;
         r.ht = 350;
       },
       kBadArgument, {"ResampleInkGrid"}},
      {"HT-ID 350 with option 2", [](HtConfig& c, SepParams&, RowIds& r, fixtures::ClutSpec&) {
         c.mode = 3;
         c.modeOption = 2;
         r.ht = 350;
       },
       kOk, {"ResampleInkGrid"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Destroy();
    fakes.log.clear();
    config = dithra_test::DefaultConfig();
    sep = SepParams{};
    // The reset of sep above cleared this pointer, so it has to be set again.
    sep.paramList = &items.head;
    RowIds ids;
    fixtures::ClutSpec clut = dithra_test::SmallClut();
    row.change(config, sep, ids, clut);
    // Comes after the row's change, because creation takes its settings from config and sep.
    Create();
    std::vector<uint8_t> table = dithra_test::SelectionTable(ids);
    std::string text(table.begin(), table.end());
    if (config.mode == 3) {  // the ED row stands at position 3 of the methods
      // Mode 3 looks for its method at position 3, counting NO-HT as 0, so ED and DB trade places.
      // The 14 characters must match the text of SelectionTable exactly; otherwise find returns
      // npos and replace throws.
      text.replace(text.find("NO-HT\tED\tDA\tDB"), 14, "NO-HT\tDB\tDA\tED");
    }
    if (sep.kind == 2) {  // kind 2 is document type 4
      // Four names in front move PHOTO to position 4 of its line. The PHOTO in the table row is
      // followed by a tab, so the search does not stop there.
      text.replace(text.find("PHOTO\r\nPHOTO"), 12, "A\tB\tC\tD\tPHOTO\r\nPHOTO");
    }
    table.assign(text.begin(), text.end());
    // Kind 2 on the gray axis needs the gray table's section.
    std::vector<uint8_t> colorTable = fixtures::TaggedTableBytes(
        {fixtures::ClutSection(clut), {"cgry", {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}}});
    ChainRun run = dithra_test::RunChain(s, fakes.readers(), {{0, table}, {ids.cmm, colorTable}, {ids.smb, {1}}});
    EXPECT_EQ(run.code, row.code);
    // Only the start of the log is compared. The minimum keeps the range inside a log that ended
    // early, which then compares unequal.
    Log calls(fakes.log.begin(), fakes.log.begin() + std::min(fakes.log.size(), row.log.size()));
    EXPECT_EQ(calls, row.log);
  }
}

TEST_F(StageMachineTest, PixelLayoutByColourType) {
  struct Row {
    uint32_t colourType;
    int16_t stride, r, g, b;
  } rows[] = {{1, 3, 0, 1, 2}, {2, 3, 2, 1, 0}, {3, 4, 1, 2, 3}, {7, 4, 0, 1, 2}, {5, 4, 1, 2, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.colourType);
    Destroy();
    config.colourType = row.colourType;
    ChainRun run = Run(RowIds{});
    ASSERT_EQ(run.code, kOk);
    EXPECT_EQ(s->pixelStride, row.stride);
    EXPECT_EQ(s->offsetR, row.r);
    EXPECT_EQ(s->offsetG, row.g);
    EXPECT_EQ(s->offsetB, row.b);
  }
}

TEST_F(StageMachineTest, InkCurveStage) {
  struct Row {
    const char* name;
    // The codes have opposite senses: 0 is success for the reader, but refusal for fold and remap.
    uint32_t readCode, fold, remap, result;
  } rows[] = {
      {"the reader's code passes", 992, 1, 1, 992},
      {"fold refused", 0, 0, 1, kBadData},
      {"remap refused", 0, 1, 0, kBadData},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Destroy();
    fakes.readCurvesCode = row.readCode;
    fakes.foldResult = row.fold;
    fakes.remapResult = row.remap;
    EXPECT_EQ(Run(RowIds{}).code, row.result);
    // The stage counter has moved on to 8 even though the ink curve stage failed.
    EXPECT_EQ(s->stage, 8);
  }
}

TEST_F(StageMachineTest, CalibrationItem560) {
  struct Row {
    const char* name;
    // Result 2 is not fatal: the chain finishes, only uncalibrated. Result 3 stops it with its own
    // code.
    uint32_t itemResult, code, calibrated;
  } rows[] = {{"applied", 0, kOk, 1}, {"refused data", 2, kOk, 0}, {"memory", 3, kCalibrationMemory, 0}};
  static const uint8_t item[4] = {};
  items.Add(kCalibrationItemId, item);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Destroy();
    fakes.log.clear();
    fakes.itemResult = row.itemResult;
    ChainRun run = Run(RowIds{});
    EXPECT_EQ(run.code, row.code);
    EXPECT_EQ(s->record->calibrated, row.calibrated);
    // Once the item is in the list, LoadCalibration is not tried, not even after the item was
    // refused.
    EXPECT_EQ(std::count(fakes.log.begin(), fakes.log.end(), "LoadCalibration"), 0);
  }
}

TEST_F(StageMachineTest, CalibrationChainWalksItsResources) {
  fakes.loadNextId = 991;
  // The first step names 77 and the second names -1, which ends the walk.
  fakes.chainNextIds = {77, -1};
  ChainRun run = Run(RowIds{}, {{991, {1, 2}}, {77, {3}}});
  EXPECT_EQ(run.code, kOk);
  EXPECT_EQ(run.requested, (std::vector<int32_t>{0, 200, 400, 991, 77}));
  // A walk through the calibration resources ends at stage 10, where a chain without one ends at
  // 8.
  EXPECT_EQ(s->stage, 10);
  EXPECT_EQ(s->calibrationChain, nullptr);
  // The sizes 2 and 1 show that each step got its own resource. The calibration chain is ended
  // before the black ramp is interpolated.
  Log tail(fakes.log.end() - 4, fakes.log.end());
  EXPECT_EQ(tail, (Log{"CalibrationChainStep chain 2", "CalibrationChainStep chain 1", "EndCalibrationChain chain",
                       "InterpolateInkGrid 256"}));
}

TEST_F(StageMachineTest, CalibrationFailures) {
  fakes.loadNextId = 991;
  fakes.stepCode = 768;
  ChainRun run = Run(RowIds{}, {{991, {1}}});
  EXPECT_EQ(run.code, kBadData);
  EXPECT_EQ(s->calibrationChain, nullptr);  // a failing step has released it
  Destroy();
  fakes.log.clear();
  fakes.stepCode = 0;
  // loadNextId is still 991, so the fake hands out a chain together with this failing code.
  fakes.loadCode = 512;
  run = Run(RowIds{});
  EXPECT_EQ(run.code, kBadArgument);
  // The chain the calibration start left is ended when the object goes.
  Destroy();
  EXPECT_EQ(fakes.log.back(), "EndCalibrationChain chain");
}

TEST_F(StageMachineTest, SelectionFailureEndsTheChain) {
  Create();
  std::vector<uint8_t> bad = {'n', 'o', 't', 'h', 'i', 'n', 'g'};
  int32_t next = 5;
  EXPECT_EQ(LoadLutStage(s, fakes.readers(), bad.data(), bad.size(), &next), kBadData);
  // Creation leaves stage 1, so the counter advances even when the selection table cannot be read.
  EXPECT_EQ(s->stage, 2);
  EXPECT_TRUE(fakes.log.empty());
}

TEST_F(StageMachineTest, CalibrationBaseFromTheSelectionResult) {
  RowIds ids;
  ids.cmm = 2345;
  ChainRun run = Run(ids);
  EXPECT_EQ(run.code, kOk);
  // An id of 2345 gives the base 2000, while the default id 200 gives 0.
  EXPECT_EQ(s->calibrationBase, 2000u);
}

}  // namespace
}  // namespace dithra
