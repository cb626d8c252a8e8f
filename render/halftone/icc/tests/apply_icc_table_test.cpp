// The profile applied to the ink table, on profiles written byte by byte:
// an identity leaves the table as it was, the private switches steer the
// gray diagonal, the 'grdi' grid moves the table's nodes, and what the
// application cannot handle is refused with 768.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/platform/global_memory.h"
#include "render/halftone/icc/apply_icc_table.h"
#include "render/halftone/icc/icc_grid_nodes.h"
#include "render/halftone/icc/tests/icc_separation_fixture.h"
#include "render/halftone/icc/tests/icc_test_profiles.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using dithra_test::EvenPositions;
using dithra_test::IccSeparation;
using dithra_test::IdentityNodes16;
using dithra_test::Lut16Profile;
using fixtures::GrdiTag;
using fixtures::IccTag;
using fixtures::IptgTag;

// Wraps at 256, so inks jump between nodes, and moves by 41 per ink, so a swapped node or ink is
// likely to show. At (255, 255, 255) ink 0 is 3825 % 256 = 241 and ink 1 is 26.
uint8_t Varied(int r, int g, int b, int k) { return static_cast<uint8_t>((r * 3 + g * 5 + b * 7 + k * 41) % 256); }

TEST(ApplyIccTable, IdentityLinkLeavesTheInkTableUnchanged) {
  struct Case {
    const char* name;
    std::vector<uint8_t> nodes;
    uint32_t inks;
  } cases[] = {
      {"17 even nodes, 8 inks", EvenPositions(17), 8},
      {"uneven nodes, 4 inks", {0, 20, 50, 90, 128, 170, 200, 240, 255}, 4},
  };
  // The second case has nine uneven nodes against the profile's 17, so positions such as 20 lie
  // between profile nodes and the identity must survive interpolation as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IccSeparation s(c.nodes, c.inks, Varied);
    // Copied before the call because ApplyIccTable rewrites the ink table in place.
    const std::vector<uint8_t> before = s.Table();
    ASSERT_EQ(s.Read(Lut16Profile(17, IdentityNodes16(17))), kOk);
    ASSERT_EQ(ApplyIccTable(s.sep.get()), kOk);
    EXPECT_EQ(s.Table(), before);
  }
}

TEST(ApplyIccTable, WithoutEncodingOneTheCurvesAreLinear) {
  // Encoding 0 never builds the black curve, so its values (0 here) do not
  // matter: the linear curves are used and an identity changes nothing.
  IccSeparation s(EvenPositions(9), 3, Varied);
  s.record->encoding[0] = 0;
  // Under encoding 1, which the fixture sets, a black start of 0 is refused with kBadData, so kOk
  // below shows that encoding 0 does not depend on these values.
  s.record->blackStart = s.record->blackEnd = 0;
  const std::vector<uint8_t> before = s.Table();
  ASSERT_EQ(s.Read(Lut16Profile(9, IdentityNodes16(9))), kOk);
  ASSERT_EQ(ApplyIccTable(s.sep.get()), kOk);
  EXPECT_EQ(s.Table(), before);
}

TEST(ApplyIccTable, RefusesWhatItCannotApply) {
  struct Case {
    const char* name;
    std::function<void(IccSeparation&)> change;
    // The connection space goes into the profile itself; the other cases keep RGB and alter the
    // separation instead.
    std::string pcs = "RGB ";
  } cases[] = {
      {"Lab connection space", [](IccSeparation&) {}, "Lab "},
      {"encoding 1 with black start 0", [](IccSeparation& s) { s.record->blackStart = 0; }},
      {"encoding 1 with black end below 0", [](IccSeparation& s) { s.record->blackEnd = -5; }},
      {"second axis with fewer nodes", [](IccSeparation& s) { s.record->gridG = 8; }},
      {"third axis at other positions", [](IccSeparation& s) { s.record->nodesB[3] += 1; }},
      {"a four-axis table", [](IccSeparation& s) { s.record->gridW = 2; }},
      {"no grid copy", [](IccSeparation& s) { s.sep->icc.gridCopy = nullptr; }},
      {"no profile id", [](IccSeparation& s) { s.sep->iccProfileId = kNoCodeId; }},
      {"ink-table positions that fall", [](IccSeparation& s) {
         // Makes the third position equal to the second. All three axes change alike, so the case
         // does not also become one of unlike axes.
         for (uint8_t* axis : {s.record->nodesR, s.record->nodesG, s.record->nodesB}) axis[2] = axis[1];
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IccSeparation s(EvenPositions(9), 3, Varied);
    ASSERT_EQ(s.Read(Lut16Profile(9, IdentityNodes16(9), {}, 0, c.pcs)), kOk);
    // Runs after a successful read, so the refusal comes from ApplyIccTable and not from the
    // reader.
    c.change(s);
    EXPECT_EQ(ApplyIccTable(s.sep.get()), kBadData);
  }
  EXPECT_EQ(ApplyIccTable(nullptr), kBadData);
}

TEST(ApplyIccTable, GrdiGridOfKindOneBecomesTheTablesNodes) {
  // The profile is the identity on its own uneven grid; the table is
  // evaluated there, so its nodes move to the grid and its inks follow.
  const std::vector<uint16_t> grid = {0, 40, 80, 110, 140, 170, 200, 230, 255};
  // Three values per node with the third axis running fastest, the same order in which the ink
  // table is walked below.
  std::vector<uint16_t> nodes;
  for (uint16_t i : grid)
    for (uint16_t j : grid)
      for (uint16_t k : grid) nodes.insert(nodes.end(), {uint16_t(i * 257), uint16_t(j * 257), uint16_t(k * 257)});
  // Each ink is linear in the colour apart from rounding, so the even table can be read at the
  // uneven grid positions with little loss. The halves are cut separately: g = b = 255 gives 127 +
  // 127 = 254.
  auto affine = [](int r, int g, int b, int k) { return static_cast<uint8_t>(k == 0 ? r : k == 1 ? g / 2 + b / 2 : 255 - b); };
  // Nine table nodes per axis match the nine grid positions, so the table keeps its size when its
  // nodes move.
  IccSeparation s(EvenPositions(9), 3, affine);
  ASSERT_EQ(s.Read(Lut16Profile(9, nodes, {IccTag{"grdi", GrdiTag(1, 255, grid)}})), kOk);
  ASSERT_EQ(ApplyIccTable(s.sep.get()), kOk);
  const HtParamRecord& r = *s.record;
  for (uint32_t u = 0; u < grid.size(); ++u) {
    EXPECT_EQ(r.nodesR[u], grid[u]);
    EXPECT_EQ(r.nodesG[u], grid[u]);
    EXPECT_EQ(r.nodesB[u], grid[u]);
  }
  const uint8_t* node = r.inkTable;
  for (uint16_t i : grid)
    for (uint16_t j : grid)
      for (uint16_t k : grid) {
        // The tolerance of 1 covers the byte rounding of the original table and of the
        // interpolation between its nodes.
        for (int ink = 0; ink < 3; ++ink) ASSERT_NEAR(node[ink], affine(i, j, k, ink), 1) << i << " " << j << " " << k;
        node += 3;
      }
}

// A 5-point profile that is the identity on its gray diagonal and black
// everywhere else: between its nodes the trilinear value on the diagonal
// is pulled toward black, the diagonal blend is not.
std::vector<uint16_t> DiagonalOnly() {
  std::vector<uint16_t> nodes;
  // Steps of 16384, with the last entry 65535 because 65536 does not fit in 16 bits.
  const uint16_t at[5] = {0, 16384, 32768, 49152, 65535};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 5; ++k) {
        // Midway between the second and third diagonal nodes, two of the eight cell corners are
        // not black, so the trilinear value is (16384 + 32768) / 8 = 6144. Blending along the
        // diagonal gives 24576.
        const uint16_t v = i == j && j == k ? at[i] : 0;
        nodes.insert(nodes.end(), {v, v, v});
      }
  return nodes;
}

TEST(ApplyIccTable, SecondIptgSwitchMakesTheGrayDiagonalFollowTheProfilesDiagonal) {
  // On the diagonal the average of (v, v, v) is v, so the ink read there directly shows the gray
  // that the profile returned.
  auto ramp = [](int r, int g, int b, int) { return static_cast<uint8_t>((r + g + b) / 3); };
  for (uint16_t follow : {0, 1}) {
    SCOPED_TRACE(follow);
    // One ink per node, so a node's number is also its byte index in the ink table.
    IccSeparation s(EvenPositions(9), 1, ramp);
    ASSERT_EQ(s.Read(Lut16Profile(5, DiagonalOnly(), {IccTag{"iptg", IptgTag(0, follow, 1)}})), kOk);
    ASSERT_EQ(ApplyIccTable(s.sep.get()), kOk);
    const std::vector<uint8_t> nodes = EvenPositions(9);
    // Leaves out c = 0 and c = 8, the black and white ends, where the profile is the identity with
    // either setting.
    for (uint32_t c = 1; c < 8; ++c) {
      // Node (c, c, c) of a 9 x 9 x 9 table: 81 for the first axis, 9 for the second, 1 for the
      // third. For c = 3 that is byte 273.
      const uint8_t ink = s.record->inkTable[c * (81 + 9 + 1)];
      if (follow) {
        EXPECT_NEAR(ink, nodes[c], 1) << c;
      } else if (c % 2 == 1) {  // between the profile's nodes
        // At c = 1 the trilinear value is about 16384 / 8 = 2048, near 8 as a byte, against a
        // position near 32. The sum ink + 10 is computed as int, so it cannot wrap.
        EXPECT_LT(ink + 10, nodes[c]) << c;
      }
    }
  }
}

TEST(ApplyIccTable, ExtraGrayIsKeptByAnIdentityAndMustBeEightBitEncodingOne) {
  IccSeparation s(EvenPositions(9), 2, Varied);
  s.UseGray({0, 10, 60, 128, 200, 255});
  // Six gray positions with two inks each give the twelve values compared.
  std::vector<uint16_t> before(s.gray.values, s.gray.values + 12);
  ASSERT_EQ(s.Read(Lut16Profile(9, IdentityNodes16(9))), kOk);
  ASSERT_EQ(ApplyIccTable(s.sep.get()), kOk);
  EXPECT_EQ(std::vector<uint16_t>(s.gray.values, s.gray.values + 12), before);

  struct Case {
    const char* name;
    std::function<void(ExtraGrayTable&)> change;
  } cases[] = {
      {"16 bits", [](ExtraGrayTable& e) { e.bits = 16; }},
      {"encoding 0", [](ExtraGrayTable& e) { e.encoding = 0; }},
      {"positions that repeat", [](ExtraGrayTable& e) { e.positions[2] = e.positions[1]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IccSeparation t(EvenPositions(9), 2, Varied);
    t.UseGray({0, 10, 60, 128, 200, 255});
    // The gray table is altered before the profile is read, yet the read must still succeed; the
    // refusal belongs to ApplyIccTable.
    c.change(t.gray);
    ASSERT_EQ(t.Read(Lut16Profile(9, IdentityNodes16(9))), kOk);
    EXPECT_EQ(ApplyIccTable(t.sep.get()), kBadData);
  }
}

TEST(ApplyIccTable, WorkBlockFailuresAreReportedAndNothingLeaks) {
  struct Case {
    const char* name;
    // Which call of that kind fails, counted from the moment the failing memory is installed; 0
    // lets them all succeed. The gray copy is the second block taken and the first unlocked, so
    // the curves' block is unlock 2 and free 2.
    int allocation, lock, unlock, free;
    uint32_t expected;
  } cases[] = {
      {"curves' work block allocation", 1, 0, 0, 0, kAllocFailed},
      {"curves' work block lock", 0, 1, 0, 0, kLockFailed},
      {"extra-gray copy allocation", 2, 0, 0, 0, kAllocFailed},
      {"extra-gray copy lock", 0, 2, 0, 0, kLockFailed},
      {"extra-gray copy unlock", 0, 0, 1, 0, kUnlockFailed},
      {"curves' work block unlock", 0, 0, 2, 0, kUnlockFailed},
      {"curves' work block free", 0, 0, 0, 2, kFreeFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IccSeparation s(EvenPositions(9), 2, Varied);
    // The gray table is needed for the second work block; without it the cases numbered 2 would
    // have no call to fail.
    s.UseGray({0, 128, 255});
    ASSERT_EQ(s.Read(Lut16Profile(9, IdentityNodes16(9))), kOk);
    common::FailPointMemory memory;
    // Installed after the fixture and the read have made their own allocations, so the counts
    // cover ApplyIccTable alone. Being declared later than `s`, the override also ends before the
    // fixture releases its blocks.
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    memory.failAllocation = c.allocation, memory.failLock = c.lock, memory.failUnlock = c.unlock, memory.failFree = c.free;
    EXPECT_EQ(ApplyIccTable(s.sep.get()), c.expected);
    // A failed lock or unlock must still end with its block freed, which is why the count is 0 in
    // those cases.
    EXPECT_EQ(memory.live, c.free ? 1 : 0);  // a refused free leaves that one block
  }
}

TEST(UseIccGridNodes, ChecksThatTheNodesSpreadIntoDistinctSteps) {
  struct Case {
    const char* name;
    // Positions on the 16-bit scale, as the profile reader leaves them.
    std::vector<uint32_t> positions;
    uint32_t expected;
  } cases[] = {
      {"17 even positions", {0, 4096, 8192, 12288, 16384, 20480, 24576, 28672, 32768, 36864, 40960, 45056, 49152,
                             53248, 57344, 61440, 65535}, kOk},
      {"5 even positions", {0, 16384, 32768, 49152, 65535}, kOk},
      {"2 positions", {0, 65535}, kBadData},
      {"3 positions", {0, 32768, 65535}, kOk},
      {"none at 85 or above before the last of 32", std::vector<uint32_t>(33, 0), kBadData},
      {"no positions", {}, kBadData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IccSeparation s(EvenPositions(5), 1, Varied);
    // The state is filled directly, which allows lists the reader would refuse, such as 33 zeros
    // or a single axis length of 0.
    IccState& icc = s.sep->icc;
    for (uint32_t axis = 0; axis < 3; ++axis) {
      icc.gridSize[axis] = static_cast<uint32_t>(c.positions.size());
      for (uint32_t u = 0; u < c.positions.size(); ++u) icc.nodePositions[axis][u] = c.positions[u];
    }
    EXPECT_EQ(UseIccGridNodes(s.sep.get()), c.expected);
    // The last position becomes 255 even when the call is refused: the list of 33 zeros ends in 0
    // and still reads 255 afterwards. The empty list is skipped because its size minus 1 would
    // wrap.
    if (!c.positions.empty()) {
      EXPECT_EQ(icc.nodePositions[0][c.positions.size() - 1], 255u);
    }
  }
}

}  // namespace
}  // namespace dithra
