// The profile reader and the application against Little CMS, which made
// the profiles and evaluates them: the grid it reads back is the grid the
// reader keeps, and every ink-table node after the application holds the
// inks the colour table gives at the library's output for that node,
// exactly at the profile's grid nodes and within one step between them.
#include <gtest/gtest.h>

#include <array>

#include "render/halftone/icc/apply_icc_table.h"
#include "render/halftone/icc/icc_tetrahedral.h"
#include "render/halftone/icc/tests/icc_separation_fixture.h"
#include "render/halftone/resample/grid_axes.h"
#include "render/halftone/support/result_codes.h"
#include "testing/fixtures/icc_profiles/lcms_profiles.h"

namespace dithra {
namespace {

using dithra_test::EvenPositions;
using dithra_test::IccSeparation;
using fixtures::GrdiSpec;
using fixtures::LinkModel;
using fixtures::LinkProfile;
using fixtures::LinkSpec;

// Mixes straight, curved and kinked inks, so the comparison is not limited to a linear table. At g
// = 128, ink 1 is 127 x 127 / 255 = 63; ink 3 bends wherever the largest channel changes.
uint8_t Smooth(int r, int g, int b, int k) {
  switch (k) {
    case 0: return static_cast<uint8_t>(255 - r);
    case 1: return static_cast<uint8_t>((255 - g) * (255 - g) / 255);
    case 2: return static_cast<uint8_t>(255 - (b + r) / 2);
    default: return static_cast<uint8_t>(255 - std::max({r, g, b}));
  }
}

LinkSpec Spec(bool lut8) {
  LinkSpec spec;
  spec.lut8 = lut8;
  return spec;
}

std::vector<uint16_t> EvenGrid16(uint32_t g) {
  std::vector<uint16_t> out;
  // For 17 points the step is 4096, so the positions run 0, 4096, ... 61440. The last one is set
  // to 65535 because 65536 would wrap to 0 in 16 bits.
  for (uint32_t u = 0; u < g; ++u) out.push_back(static_cast<uint16_t>(u == g - 1 ? 65535 : u * 65536 / (g - 1)));
  return out;
}

TEST(IccLcms, TheGridReadIsTheGridTheLibraryReadsBack) {
  for (bool lut8 : {false, true}) {
    SCOPED_TRACE(lut8 ? "lut8" : "lut16");
    const std::vector<uint8_t> profile = LinkProfile(Spec(lut8));
    const std::vector<uint16_t> nodes = fixtures::LinkGridNodes(profile);
    IccSeparation s(EvenPositions(5), 1, Smooth);
    ASSERT_EQ(s.Read(profile), kOk);
    // Asserted before the loop because nodes.size() also bounds the reads from the reader's own
    // table.
    ASSERT_EQ(nodes.size(), 17u * 17 * 17 * 3);
    for (size_t n = 0; n < nodes.size(); ++n) ASSERT_EQ(s.sep->icc.table[n], nodes[n]) << n;
    // Stops before the last position, where 16 x 4096 would be 65536 but the reader keeps 65535.
    for (uint32_t u = 0; u < 16; ++u) EXPECT_EQ(s.sep->icc.nodePositions[0][u], u * 4096);
    EXPECT_EQ(s.sep->icc.nodePositions[2][16], 65535u);
    EXPECT_EQ(s.sep->icc.spaceKind, kIccRgb);
  }
}

TEST(IccLcms, CasesOfTheReader) {
  LinkSpec intent1;
  intent1.headerIntent = 1;
  // Seventeen positions on an 8-bit scale. Intent 1 has no table of its own in this profile, so
  // this grid is what remains to be read.
  intent1.grdi = GrdiSpec{0, 255, {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 255}};
  LinkSpec intent12;
  intent12.headerIntent = 12;
  LinkSpec v4;
  v4.version = 4.3;
  LinkSpec withIptg;
  // The third switch is 0, which the reader must keep as iptg[2]; the first two take values that
  // differ from it.
  withIptg.iptg = std::array<uint16_t, 3>{5, 1, 0};
  LinkSpec grdi255;
  // The same grid without the header intent of intent1, so here it accompanies a lookup table that
  // is used.
  grdi255.grdi = intent1.grdi;

  struct Case {
    const char* name;
    std::vector<uint8_t> profile;
    uint32_t code;
    uint32_t spaceKind;
    uint32_t iptg2;
  } cases[] = {
      {"intent 1 with only A2B0 and grdi", LinkProfile(intent1), kOk, kIccGridOnly, 1},
      {"intent 12", LinkProfile(intent12), kBadData, 0, 1},
      {"version-4 mAB tag", LinkProfile(v4), kBadData, 0, 1},
      {"no iptg keeps the extra gray", LinkProfile(LinkSpec{}), kOk, kIccRgb, 1},
      {"iptg third 0 drops it", LinkProfile(withIptg), kOk, kIccRgb, 0},
      {"grdi with maximum 255 on a table", LinkProfile(grdi255), kOk, kIccRgb, 1},
      {"Lab connection space", fixtures::LabPcsProfile(), kOk, kIccLab, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IccSeparation s(EvenPositions(5), 1, Smooth);
    EXPECT_EQ(s.Read(c.profile), c.code);
    // The remaining checks apply to a profile that was accepted; a refused one promises nothing
    // about the state.
    if (c.code != kOk) continue;
    EXPECT_EQ(s.sep->icc.spaceKind, c.spaceKind);
    EXPECT_EQ(s.sep->icc.iptg[2], c.iptg2);
  }
  IccSeparation s(EvenPositions(5), 1, Smooth);
  ASSERT_EQ(s.Read(LinkProfile(grdi255)), kOk);
  // The grid's positions replace the even ones of the table: entry 15 is 240 x 257 = 61680, where
  // even spacing would give 61440.
  for (uint32_t u = 0; u < 16; ++u) EXPECT_EQ(s.sep->icc.nodePositions[1][u], u * 16 * 257);
  EXPECT_EQ(s.sep->icc.nodePositions[1][16], 65535u);
}

TEST(IccLcms, LabProfileIsNotApplied) {
  IccSeparation s(EvenPositions(9), 3, Smooth);
  // Reading succeeds, since the reader accepts Lab; the refusal comes when the profile is applied.
  ASSERT_EQ(s.Read(fixtures::LabPcsProfile()), kOk);
  EXPECT_EQ(ApplyIccTable(s.sep.get()), kBadData);
}

TEST(IccLcms, IdentityLinkLeavesTheInkTableUnchanged) {
  for (bool lut8 : {false, true}) {
    SCOPED_TRACE(lut8 ? "lut8" : "lut16");
    LinkSpec spec = Spec(lut8);
    spec.model = LinkModel::kIdentity;
    IccSeparation s(EvenPositions(17), 4, Smooth);
    const std::vector<uint8_t> before = s.Table();
    ASSERT_EQ(s.Read(LinkProfile(spec)), kOk);
    ASSERT_EQ(ApplyIccTable(s.sep.get()), kOk);
    EXPECT_EQ(s.Table(), before);
  }
}

// The table as read, kept aside to evaluate the expected inks.
struct Original {
  std::vector<uint8_t> table;
  std::vector<uint8_t> nodes;
  // Points into this object's own `table` and `nodes`. A copy of the struct would still point at
  // the first object's storage, so it is built in place and not copied.
  GridAxes grid;
  Original(const IccSeparation& s, const std::vector<uint8_t>& positions) : table(s.Table()), nodes(positions) {
    const uint32_t n = static_cast<uint32_t>(nodes.size());
    // Three axes share one list of positions; the fourth has size 1 and no positions, which marks
    // a three-axis table.
    grid = GridAxes{{n, n, n, 1}, {nodes.data(), nodes.data(), nodes.data(), nullptr}, s.record->inkCount, table.data()};
  }
  std::vector<uint8_t> At(const LimitCurves& curves, const uint16_t rgb[3]) const {
    // InterpolateTetrahedral writes grid.channels bytes, so the buffer must have that size before
    // the call.
    std::vector<uint8_t> out(grid.channels);
    InterpolateTetrahedral(grid, curves, rgb, out.data());
    return out;
  }
};

TEST(IccLcms, AtTheProfilesGridNodesTheInksAreExactlyTheTablesAtTheLibrarysNodeValues) {
  for (bool lut8 : {false, true}) {
    SCOPED_TRACE(lut8 ? "lut8" : "lut16");
    LinkSpec spec = Spec(lut8);
    // Kind 1 moves the ink table's nodes to these positions. Every evaluation then falls on a
    // profile node, nothing is interpolated in the profile, and the inks can be compared for
    // equality.
    spec.grdi = GrdiSpec{1, 65535, EvenGrid16(17)};  // evaluate at the profile's own nodes
    const std::vector<uint8_t> profile = LinkProfile(spec);
    const std::vector<uint16_t> library = fixtures::LinkGridNodes(profile);
    // Seventeen positions per axis, as many as the profile's grid, so node n of the ink table
    // corresponds to the library's node n.
    const std::vector<uint8_t> positions = EvenPositions(17);
    IccSeparation s(positions, 4, Smooth);
    s.record->blackStart = 336;  // the house black curve
    s.record->blackEnd = 112;
    // Taken before ApplyIccTable overwrites the ink table; the expected inks come from the colours
    // as they were.
    const Original original(s, positions);
    LimitCurves curves{};
    // Must use the same start and end as the record above, or the expected inks would be blended
    // on other curves.
    ASSERT_EQ(BuildLimitCurves(curves.limit, curves.inverse, 336, 112), kOk);
    ASSERT_EQ(s.Read(profile), kOk);
    ASSERT_EQ(ApplyIccTable(s.sep.get()), kOk);
    for (uint32_t n = 0; n < 17 * 17 * 17; ++n) {
      // The library's list has three values per node and the ink table four bytes, both with the
      // third axis fastest: node 18 starts at value 54 and at byte 72.
      const std::vector<uint8_t> expected = original.At(curves, &library[3 * n]);
      ASSERT_EQ(std::vector<uint8_t>(s.record->inkTable + 4 * n, s.record->inkTable + 4 * n + 4), expected) << n;
    }
  }
}

TEST(IccLcms, BetweenTheProfilesNodesTheInksAreWithinOneOfTheTablesAtTheLibrarysOutput) {
  for (bool lut8 : {false, true}) {
    SCOPED_TRACE(lut8 ? "lut8" : "lut16");
    const std::vector<uint8_t> profile = LinkProfile(Spec(lut8));
    const std::vector<uint8_t> positions = {0, 20, 50, 90, 128, 170, 200, 240, 255};
    const uint32_t n = static_cast<uint32_t>(positions.size());
    std::vector<uint16_t> points;
    // Nested in the node order of the ink table, so point number `node` is also ink-table node
    // `node`. The factor 257 takes 255 to 65535.
    for (uint8_t a : positions)
      for (uint8_t b : positions)
        for (uint8_t c : positions) points.insert(points.end(), {uint16_t(a * 257), uint16_t(b * 257), uint16_t(c * 257)});
    const std::vector<uint16_t> library = fixtures::EvaluateLink(profile, points);
    IccSeparation s(positions, 4, Smooth);
    const Original original(s, positions);
    LimitCurves curves{};
    // The fixture sets black start and end to 100, so these are the curves ApplyIccTable works
    // with here.
    ASSERT_EQ(BuildLimitCurves(curves.limit, curves.inverse, 100, 100), kOk);
    ASSERT_EQ(s.Read(profile), kOk);
    ASSERT_EQ(ApplyIccTable(s.sep.get()), kOk);
    int worst = 0;
    for (uint32_t node = 0; node < n * n * n; ++node) {
      const std::vector<uint8_t> expected = original.At(curves, &library[3 * node]);
      for (uint32_t k = 0; k < 4; ++k) {
        const int diff = std::abs(int(s.record->inkTable[4 * node + k]) - int(expected[k]));
        worst = std::max(worst, diff);
        // One step is allowed because the library and the reader's grid evaluation may round
        // differently between nodes, and the inverse curve then rounds to a byte.
        ASSERT_LE(diff, 1) << "node " << node << " ink " << k;
      }
    }
    // Puts the largest difference seen in the test report; it does not affect the result.
    RecordProperty(lut8 ? "worst_lut8" : "worst_lut16", worst);
  }
}

}  // namespace
}  // namespace dithra
