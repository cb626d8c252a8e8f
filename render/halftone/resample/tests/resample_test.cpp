/*
 * Checks the rebuilding of an ink table whose grid nodes are recoloured by the job's adjustments,
 * together with the gray table beside it and the release of the work buffers. A typical test
 * copies the table, sets an adjustment or a failure, makes the call and compares the table with
 * the copy. Where a table holds the node positions themselves as inks, its new contents show what
 * colour a node became. Some tests put a counting memory layer in place after building the
 * fixture; it can fail a chosen call and reports the blocks still held.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/file_item_data.h"
#include "common/platform/global_memory.h"
#include "render/halftone/resample/extra_gray.h"
#include "render/halftone/resample/ink_grid_readers.h"
#include "render/halftone/resample/kind2_table.h"
#include "render/halftone/resample/resample_ink_grid.h"
#include "render/halftone/resample/tests/lut_fixture.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using dithra_test::EvenPositions;
using dithra_test::LutFixture;
using MemoryOverride = common::SeamSlot<common::GlobalMemory>::Override;

LutFixture Grid17(uint32_t inks, uint32_t seed) {
  return LutFixture(EvenPositions(17), EvenPositions(17), EvenPositions(17), inks, seed);
}

TEST(ResampleInkGrid, WithoutAdjustmentsTheTableStays) {
  // The two versions differ in their use of the table gamma, which version 400 ignores, so both
  // are run.
  for (int16_t version : {500, 400}) {
    SCOPED_TRACE(version);
    LutFixture f = Grid17(4, 1);
    f.sep->selectionVersion = version;
    const std::vector<uint8_t> before = f.Table();
    common::FailPointMemory memory;
    // The counter takes over once the fixture is built, so it starts without the old table.
    // Keeping the new table adds one block and releasing the old one takes one away, which is why
    // live ends at 0.
    MemoryOverride use(common::MemorySeam(), memory);
    ASSERT_EQ(ResampleInkGrid(*f.sep), kOk);
    EXPECT_EQ(f.Table(), before);
    EXPECT_EQ(memory.live, 0);  // the new table took the old one's place; the work is gone
  }
}

TEST(ResampleInkGrid, BlackAndWhiteNodesAreNeverAdjusted) {
  for (int16_t version : {500, 400}) {
    SCOPED_TRACE(version);
    LutFixture f = Grid17(4, 2);
    f.sep->selectionVersion = version;
    f.sep->sep.sepValues[1] = 50;  // brightness
    f.sep->sep.sepValues[4] = -30;  // red offset
    const std::vector<uint8_t> before = f.Table();
    ASSERT_EQ(ResampleInkGrid(*f.sep), kOk);
    const std::vector<uint8_t> after = f.Table();
    // The first four bytes are the inks of node (0, 0, 0) and the last four those of node (255,
    // 255, 255).
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 4, before.begin()));
    EXPECT_TRUE(std::equal(after.end() - 4, after.end(), before.end() - 4));
    // The table must change elsewhere, or a run that ignored both adjustments would pass.
    EXPECT_NE(after, before);
  }
}

TEST(ResampleInkGrid, OldTablesRowsFitWhateverTheThirdAxis) {
  // 64 nodes of 16 inks on the third axis: 1024 bytes per row.
  LutFixture f(EvenPositions(2), EvenPositions(3), EvenPositions(64), 16, 3);
  f.sep->selectionVersion = 100;
  const std::vector<uint8_t> before = f.Table();
  ASSERT_EQ(ResampleInkGrid(*f.sep), kOk);
  EXPECT_EQ(f.Table(), before);
}

TEST(ResampleInkGrid, KindTwoAddsTheTablesChromaToTheSaturation) {
  LutFixture plain = Grid17(4, 4);
  // The same seed gives both fixtures the same table, so any difference at the end comes from the
  // way the 30 was passed in.
  LutFixture chroma = Grid17(4, 4);
  chroma.sep->sep.kind = 2;
  chroma.sep->chromaAdjust = 30;
  plain.sep->sep.sepValues[3] = 30;
  ASSERT_EQ(ResampleInkGrid(*plain.sep), kOk);
  ASSERT_EQ(ResampleInkGrid(*chroma.sep), kOk);
  EXPECT_EQ(plain.Table(), chroma.Table());
}

TEST(ResampleInkGrid, AuxiliaryTablesAndTheGammaMatrixRecolourTheNodes) {
  LutFixture f = Grid17(3, 5);
  // Ink k = component k at every node, so the table shows what the nodes became.
  uint8_t* t = f.record->inkTable;
  for (int i = 0; i < 17; ++i) {
    for (int j = 0; j < 17; ++j) {
      for (int k = 0; k < 17; ++k, t += 3) t[0] = f.record->nodesR[i], t[1] = f.record->nodesG[j], t[2] = f.record->nodesB[k];
    }
  }
  // Auxiliary table A swaps red and blue.
  ClutBlock swap{};
  swap.channels = 3;
  swap.gridR = swap.gridG = swap.gridB = 2;
  swap.nodesR[1] = swap.nodesG[1] = swap.nodesB[1] = 255;
  std::vector<uint8_t> table;
  for (int r = 0; r < 2; ++r) {
    for (int g = 0; g < 2; ++g) {
      // The entry at (r, g, b) holds (b, g, r). Two nodes per axis, 0 and 255, are enough because
      // interpolation fills in the values between them.
      for (int b = 0; b < 2; ++b) table.insert(table.end(), {uint8_t(255 * b), uint8_t(255 * g), uint8_t(255 * r)});
    }
  }
  swap.table = table.data();
  f.sep->clutA.clut = &swap;
  f.sep->clutAId = 7;
  // The gamma-and-matrix stage with unit gammas halves green.
  f.sep->gammaClutId = 9;
  f.sep->gamma = 100;
  f.sep->clutGamma = 100;
  const uint32_t adjustGamma = 100;  // the user's gamma equals the table's: no curve
  // UseParams stores the address, not the value, so adjustGamma has to live until the resampling
  // has read it.
  f.UseParams({{1, &adjustGamma}});
  f.sep->clutMatrix[0] = f.sep->clutMatrix[8] = 4096;  // Q14 x 4096 >> 14: unit rows in 1/4096
  // The row lacks 2048 of 4096, and a third of that, rounded to 683, goes to each element: 683,
  // 2731, 683. With 0 and 255 beside it, green 128 becomes 523733 / 4096, about 127.9, so it
  // hardly moves at this node.
  f.sep->clutMatrix[4] = 2048;  // row 1 sums to 2048 -> each element gains 683
  ASSERT_EQ(ResampleInkGrid(*f.sep), kOk);
  // The node index is (i * 17 + j) * 17 + k with i = 16, j = 8 and k = 0, which is 4760; its three
  // inks start at byte 14280.
  const uint32_t node = (16 * 17 + 8) * 17 + 0;  // R 255, G 128, B 0
  const uint8_t* inks = f.record->inkTable + node * 3;
  EXPECT_NEAR(inks[0], 0, 1);      // red took blue
  EXPECT_NEAR(inks[2], 255, 1);    // blue took red
  // green: (683 x 0 + 2731 x 128 + 683 x 255) / 4096
  EXPECT_NEAR(inks[1], (683 * 0 + 2731 * 128 + 683 * 255) / 4096, 1);
}

TEST(ResampleInkGrid, RefusesGammasThatCannotShapeACurve) {
  struct Row {
    std::string name;
    // The gamma is stored unsigned but judged as a signed number: 0xFFFFFF9C is -100 and is
    // refused just as 0 is. The auxiliary gamma counts when clutId names a gamma table.
    uint32_t gamma, clutGamma, clutId;
    int16_t version;
    uint32_t code;
  } rows[] = {
      {"table gamma 0", 0, 100, kNoCodeId, 500, kBadData},
      {"negative table gamma", 0xFFFFFF9Cu, 100, kNoCodeId, 500, kBadData},
      {"auxiliary gamma 0", 150, 0, 9, 500, kBadData},
      {"auxiliary gamma 0 but no gamma table", 150, 0, kNoCodeId, 500, kOk},
      {"old tables do not use the table gamma", 0, 0, kNoCodeId, 400, kOk},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    LutFixture f = Grid17(4, 6);
    f.sep->gamma = r.gamma;
    f.sep->clutGamma = r.clutGamma;
    f.sep->gammaClutId = r.clutId;
    f.sep->selectionVersion = r.version;
    const std::vector<uint8_t> before = f.Table();
    EXPECT_EQ(ResampleInkGrid(*f.sep), r.code);
    if (r.code != kOk) {
      EXPECT_EQ(f.Table(), before);
    }
  }
}

TEST(ResampleInkGrid, EveryAllocationFailureKeepsTheOldTableAndLeaksNothing) {
  for (int version : {500, 400}) {
    for (int n = 1; n <= 6; ++n) {
      SCOPED_TRACE(std::to_string(version) + " allocation " + std::to_string(n));
      LutFixture f = Grid17(4, 7);
      f.sep->selectionVersion = static_cast<int16_t>(version);
      // With a gray table present, its rebuild is part of the run in which allocations are made to
      // fail.
      f.UseGray({0, 128, 255}, 150);
      const std::vector<uint8_t> before = f.Table();
      common::FailPointMemory memory;
      memory.failAllocation = n;
      MemoryOverride use(common::MemorySeam(), memory);
      const uint32_t code = ResampleInkGrid(*f.sep);
      // Fewer than n allocations means the run ended before the chosen failure was reached, so it
      // must have succeeded. This lets the loop go past the number of allocations a version makes.
      if (memory.allocations < n) {
        EXPECT_EQ(code, kOk);
        continue;
      }
      EXPECT_NE(code, kOk);
      EXPECT_EQ(f.Table(), before);
      // After a failure 0 means that nothing new is held and the old table was not released, since
      // it was allocated before the counting began.
      EXPECT_EQ(memory.live, 0);
    }
  }
}

TEST(ResampleInkGrid, ReleaseFailuresOfTheOldTableLeaveNoTableBehind) {
  // The pointer to member lets one body serve both cases: first the second unlock fails, then the
  // second free.
  for (int common::FailPointMemory::*point : {&common::FailPointMemory::failUnlock, &common::FailPointMemory::failFree}) {
    LutFixture f = Grid17(4, 8);
    common::FailPointMemory memory;
    memory.*point = 2;  // after the adjustment state, the old table is released
    MemoryOverride use(common::MemorySeam(), memory);
    const uint32_t code = ResampleInkGrid(*f.sep);
    EXPECT_EQ(code, point == &common::FailPointMemory::failUnlock ? kUnlockFailed : kFreeFailed);
    // Once the release of the old table has begun, its address can no longer be relied on, so both
    // pointers must be null and not left at the old block.
    EXPECT_EQ(f.record->inkTable, nullptr);
    EXPECT_EQ(f.record->inkTableBlock, nullptr);
  }
}

TEST(ResampleInkGrid, ExtraGrayIsRebuiltOrDropped) {
  struct Row {
    std::string name;
    int32_t kind;
    int32_t offsetG;
    bool toneCurve;
    bool kept;
  } rows[] = {
      {"plain", 0, 0, false, true},
      {"kind 4 always drops it", 4, 0, false, false},
      {"a colour offset drops it", 0, 5, false, false},
      {"a tone-curve table drops it", 0, 0, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    LutFixture f = Grid17(2, 9);
    f.sep->sep.kind = r.kind;
    f.sep->sep.sepValues[5] = r.offsetG;
    std::vector<uint8_t> planes(768, 3);
    const common::FileItemData toneFile{planes.size(), planes.data()};
    if (r.toneCurve) f.UseParams({{256, &toneFile}});
    f.UseGray({0, 64, 128, 255}, 150);
    // Eight values are four positions of two inks. With nothing adjusted, the rebuild has to give
    // them back unchanged.
    const std::vector<uint16_t> before(f.gray.values, f.gray.values + 8);
    ASSERT_EQ(ResampleInkGrid(*f.sep), kOk);
    if (r.kept) {
      ASSERT_NE(f.record->extraGray, nullptr);
      EXPECT_EQ(std::vector<uint16_t>(f.gray.values, f.gray.values + 8), before);
    } else {
      EXPECT_EQ(f.record->extraGray, nullptr);
    }
  }
}

TEST(RebuildExtraGray, LayoutsAndRefusals) {
  LutFixture f = Grid17(2, 10);
  f.UseGray({0, 64, 128, 255}, 150);
  ColorAdjust state{};
  SepParams adjusted = f.sep->sep;
  EXPECT_EQ(RebuildExtraGray(*f.sep, adjusted, &state, 5, 150), 515u);
  EXPECT_EQ(RebuildExtraGray(*f.sep, adjusted, &state, 3, 0), kBadData);
  for (uint32_t code : {1u, 2u, 3u, 7u}) EXPECT_EQ(RebuildExtraGray(*f.sep, adjusted, &state, code, 150), kOk) << code;
  // A gamma other than the table's bends the levels between the ends.
  adjusted.sepValues[1] = 40;
  ASSERT_EQ(RebuildExtraGray(*f.sep, adjusted, &state, 3, 150), kOk);
  // Values are stored by position, then ink, so indexes 0, 2 and 6 are ink 0 at positions 0, 64
  // and 255. The ends stay fixed while the level between them rises.
  EXPECT_EQ(f.gray.values[0], 0);
  EXPECT_GT(f.gray.values[2], 64);
  EXPECT_EQ(f.gray.values[6], 255);
  // A single position leaves no interval to interpolate in.
  f.gray.count = 1;
  EXPECT_EQ(RebuildExtraGray(*f.sep, adjusted, &state, 3, 150), kBadData);
}

TEST(AdjustKind2Table, TheTablesOwnAdjustmentsRecolourTheNodes) {
  LutFixture f = Grid17(3, 11);
  uint8_t* t = f.record->inkTable;
  for (int i = 0; i < 17; ++i) {
    for (int j = 0; j < 17; ++j) {
      for (int k = 0; k < 17; ++k, t += 3) t[0] = f.record->nodesR[i], t[1] = f.record->nodesG[j], t[2] = f.record->nodesB[k];
    }
  }
  f.sep->sep.kind = 2;
  f.sep->densityAdjust[0] = 50;  // the strictly largest cyan loses half its lead
  ASSERT_EQ(AdjustKind2Table(*f.sep), kOk);
  // Node R 0, G 128, B 255: cyan 255 leads magenta 127 by 128 -> 191: red 64.
  const uint8_t* inks = f.record->inkTable + ((0 * 17 + 8) * 17 + 16) * 3;
  // The table holds the node positions as inks, so the three inks read here are the node's new
  // red, green and blue. Magenta and yellow are not adjusted, so green and blue stay as they were.
  EXPECT_NEAR(inks[0], 64, 1);
  EXPECT_NEAR(inks[1], 128, 1);
  EXPECT_EQ(inks[2], 255);
}

TEST(AdjustKind2Table, TheGrayTableTakesTheDiagonal) {
  struct Row {
    std::string name;
    uint32_t space;
    uint16_t version;
    bool fromGrayTable;
  } rows[] = {
      {"no profile", kIccNone, '3', true},
      {"rgb profile", kIccRgb, '5', true},
      {"version 1 tables have none", kIccNone, '1', false},
      {"a Lab profile keeps the interpolated inks", kIccLab, '3', false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    LutFixture f = Grid17(2, 12);
    // There is one pair of inks for each of the 17 nodes on the diagonal, all 77 so that a copied
    // value can be recognised.
    std::vector<uint8_t> gray(17 * 2, 77);
    f.sep->grayTable = gray.data();
    f.record->grayAxisFlag = 1;
    f.sep->tableVersion = r.version;
    f.sep->icc.spaceKind = r.space;
    const std::vector<uint8_t> before = f.Table();
    ASSERT_EQ(AdjustKind2Table(*f.sep), kOk);
    // Node 5 on all three axes is (5 * 17 + 5) * 17 + 5 = 1535, and two inks per node make that
    // byte 3070.
    const uint32_t diagonal = 5 * (17 * 17 + 17 + 1) * 2;
    EXPECT_EQ(f.record->inkTable[diagonal], r.fromGrayTable ? 77 : before[diagonal]);
    // The vector is destroyed before the fixture, so the separation must not keep its address.
    f.sep->grayTable = nullptr;
  }
}

TEST(AdjustKind2Table, Refusals) {
  struct Row {
    std::string name;
    // The function takes the whole fixture because one row detaches the record from the separation
    // instead of changing a field in it.
    void (*spoil)(LutFixture&);
  } rows[] = {
      {"no record", [](LutFixture& f) { f.sep->record = nullptr; }},
      {"9 inks", [](LutFixture& f) { f.record->inkCount = 9; }},
      {"18 nodes on the third axis", [](LutFixture& f) { f.record->gridB = 18; }},
      {"a grid-only profile", [](LutFixture& f) { f.sep->icc.spaceKind = kIccGridOnly; }},
      {"a four-axis table", [](LutFixture& f) { f.record->gridW = 2; f.record->nodesW[1] = 255; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    LutFixture f = Grid17(2, 13);
    r.spoil(f);
    common::FailPointMemory memory;
    MemoryOverride use(common::MemorySeam(), memory);
    EXPECT_EQ(AdjustKind2Table(*f.sep), kBadData);
    EXPECT_EQ(memory.live, 0);
    f.sep->record = f.record.get();
  }
}

TEST(FreeResampleBuffers, ReleasesEverythingAndKeepsTheFirstFailure) {
  // The numbers pick which unlock or free fails, with 0 for none. The adjustment state is released
  // after the four blocks, so unlock 5 is its own. In the third row the first free fails before
  // the third unlock does, and the earlier failure is the one returned.
  struct Row {
    std::string name;
    int failUnlock, failFree;
    uint32_t code;
  } rows[] = {
      {"all released", 0, 0, kOk},
      {"second block's unlock", 2, 0, kUnlockFailed},
      {"first block's free, then an unlock", 3, 1, kFreeFailed},
      {"the adjustment state's unlock alone", 5, 0, kUnlockFailed},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    common::FailPointMemory memory;
    memory.failUnlock = r.failUnlock;
    memory.failFree = r.failFree;
    MemoryOverride use(common::MemorySeam(), memory);
    ResampleWork w{};
    void* address = nullptr;
    for (MemBlock* block : {&w.newTableBlock, &w.nodesBlock, &w.outputBlock, &w.scratchBlock}) {
      ASSERT_EQ(HtMemAllocLocked(16, 0, block, &address), kOk);
    }
    SepParams sep{};
    ASSERT_EQ(BuildColorAdjust(&sep, 0, 3, &w.adjustState, 150), kOk);
    w.adjustActive = 1;
    EXPECT_EQ(FreeResampleBuffers(&w), r.code);
    // The pointers are cleared even when a release fails, so a second call would not release the
    // same block twice.
    EXPECT_EQ(w.newTableBlock, nullptr);
    EXPECT_EQ(w.scratchBlock, nullptr);
    EXPECT_EQ(w.adjustState, nullptr);
    EXPECT_EQ(w.adjustActive, 0u);
    // A block whose unlock fails is still freed, so a block stays live just in the row where a
    // free fails.
    EXPECT_EQ(memory.live, r.failFree ? 1 : 0);
  }
  EXPECT_EQ(FreeResampleBuffers(nullptr), kOk);
}

TEST(InkGridReaders, ServeTheSeparationsInterface) {
  LutFixture f = Grid17(2, 14);
  InkGridReaders readers;
  InkGridSteps& steps = readers;
  // A colour of 255 on all axes selects the last node, whose second ink is the last byte of the
  // table.
  const uint8_t px[4] = {0, 255, 255, 255};
  uint8_t out[2];
  ASSERT_EQ(steps.InterpolateInkGrid(*f.sep, 1, px, out), kOk);
  EXPECT_EQ(out[1], f.record->inkTable[f.TableBytes() - 1]);
  EXPECT_EQ(steps.ResampleInkGrid(*f.sep), kOk);
  EXPECT_EQ(steps.AdjustKind2Table(*f.sep), kOk);
  EXPECT_EQ(steps.InterpolateInkGrid4(*f.record, 0, 0, 0, 0, out), kBadData);  // three axes
}

}  // namespace
}  // namespace dithra
