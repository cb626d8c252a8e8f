// The density route's curves against values worked out here from the rule
// itself: nominal and corrected ink amounts from the tone and split tables,
// and the position where the nominal amount reaches the corrected one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "render/halftone/calibration/density_curves.h"
#include "testing/harness/dithra/density_oracle.h"

namespace dithra {
namespace {

// Two groups: three dot sizes handing over at 64 and 128 (inks 1, 2 and 5),
// and one dot size that is never empty (inks 6 and 12).
std::unique_ptr<InkCurveSet> Curves() {
  auto set = std::make_unique<InkCurveSet>();
  set->groupCount = 2;
  set->slotCount = 5;
  const uint32_t codes[] = {1, 2, 5, 6, 12};
  const int32_t groups[] = {0, 0, 0, 1, 1};
  for (int32_t i = 0; i < 5; ++i) {
    set->slots[i].code = codes[i];
    set->slots[i].group = groups[i];
    for (uint32_t v = 0; v < 256; ++v) set->slots[i].tone[v] = v * 256;
  }
  for (uint32_t v = 0; v < 256; ++v) set->slots[1].tone[v] = v * v + v;  // not the identity
  DotSplitGroup& three = set->groups[0];
  three.dotCount = 3;
  three.dotLevels[0] = 64;
  three.dotLevels[1] = 128;
  three.dotLevels[2] = 255;
  for (uint32_t l = 0; l < 256; ++l) {
    three.split[l][0] = l <= 64 ? l * 4080 / 64 : (l <= 128 ? (128 - l) * 4080 / 64 : 0);
    three.split[l][1] = l <= 64 ? 0 : (l <= 128 ? (l - 64) * 4080 / 64 : (255 - l) * 4080 / 127);
    three.split[l][2] = l <= 128 ? 0 : (l - 128) * 4080 / 127;
  }
  DotSplitGroup& one = set->groups[1];
  one.dotCount = 1;
  one.dotLevels[0] = 255;
  for (uint32_t l = 0; l < 256; ++l) one.split[l][0] = 100 + 15 * l;
  return set;
}

std::vector<uint32_t> Expected(const InkCurveSet& set, int slot, std::vector<double> w) {
  const DotSplitGroup& g = set.groups[set.slots[slot].group];
  w.resize(static_cast<size_t>(g.dotCount), 1.0);
  return dithra_test::OracleCurve(set.slots[slot], g, w);
}

std::vector<uint32_t> Curve(const DensityCalibration& d, uint32_t c) {
  return std::vector<uint32_t>(d.curves[c], d.curves[c] + 256);
}

double LineAt(double ra, double rb, double la, double lb, double rank) {
  return std::clamp(ra + (rb - ra) * (rank - la) / (lb - la), 0.5, 1.49609375);
}

// Ranks come straight from the selection entries: 2 slots, 1 group, 3 dot
// sizes; ink 1 reads slot 0, ink 2 slot 1.
std::unique_ptr<DensityCalibration> Route(const std::vector<uint32_t>& values) {
  auto d = std::make_unique<DensityCalibration>();
  d->rankSlots = 2;
  d->rankGroups = 1;
  d->rankDotSizes = 3;
  d->entryCount = 2;
  d->entryCodes[0] = 1;
  d->entryCodes[1] = 2;
  d->slotsPerEntry = 1;
  d->entrySlots[0][0] = 0;
  d->entrySlots[1][0] = 1;
  d->outBits = 2;
  d->valueCount = static_cast<int32_t>(values.size());
  std::copy(values.begin(), values.end(), d->values);
  EXPECT_EQ(AverageRanks(*d), 0u);
  return d;
}

TEST(BuildDensityCurves, KindOneLinesGiveTheCurvesWorkedOutByHand) {
  auto set = Curves();
  // Values by dot size, then slot: ink 1 ranks 45, 52, 70; ink 2 ranks 30, 50, 58.
  auto d = Route({45, 30, 52, 50, 70, 58});
  CalibrationBlockLut& b = d->block;
  b.kind = 1;
  b.entryCount = 3;
  b.dotSizes = 3;
  b.codes[0] = 2;
  b.codes[1] = 5;  // in the block, not in the selection: no curve
  b.codes[2] = 1;
  const RatioLine lines[3] = {{40, 0.875, 60, 1.125}, {0, 0.75, 100, 1.0}, {50, 1.25, 60, 1.0}};
  for (uint32_t e = 0; e < 3; ++e) {
    for (uint32_t dot = 0; dot < 3; ++dot) b.lines[e][dot] = lines[dot];
  }
  uint32_t calibrated = 0;
  ASSERT_EQ(BuildDensityCurves(*d, *set, &calibrated), 0u);
  EXPECT_EQ(calibrated, 1u);
  ASSERT_EQ(d->curveCount, 2u);
  EXPECT_EQ(d->curveShift, 8u);
  EXPECT_EQ(d->curveCodes[0], 2u);
  EXPECT_EQ(d->curveCodes[1], 1u);
  auto weights = [&](std::vector<double> ranks) {
    std::vector<double> w;
    for (int dot = 0; dot < 3; ++dot) {
      const RatioLine& l = lines[dot];
      w.push_back(LineAt(l.ratioA, l.ratioB, l.levelA, l.levelB, ranks[dot]));
    }
    return w;
  };
  EXPECT_EQ(Curve(*d, 0), Expected(*set, 1, weights({30, 50, 58})));
  EXPECT_EQ(Curve(*d, 1), Expected(*set, 0, weights({45, 52, 70})));
  EXPECT_NE(Curve(*d, 1)[100], 100u * 256);  // the correction really moves the curve
}

TEST(BuildDensityCurves, KindZeroTakesTheRatioOfTheRank) {
  auto set = Curves();
  auto d = Route({10, 20, 30, 40, 50, 60});
  CalibrationBlockLut& b = d->block;
  b.kind = 0;
  b.entryCount = 1;
  b.dotSizes = 2;  // the third dot size keeps its nominal weight
  b.codes[0] = 2;
  for (uint32_t dot = 0; dot < 2; ++dot) {
    for (uint32_t r = 0; r < 256; ++r) b.ratios[0][dot][r] = 0.5 + r / 256.0 + dot / 8.0;
  }
  ASSERT_EQ(BuildDensityCurves(*d, *set, nullptr), 0u);
  ASSERT_EQ(d->curveCount, 1u);
  EXPECT_EQ(Curve(*d, 0), Expected(*set, 1, {0.5 + 20 / 256.0, 0.5 + 40 / 256.0 + 0.125, 1.0}));
}

TEST(BuildDensityCurves, KindOneRatiosStayWithinTheirBoundsAndTheSearchReachesItsEnds) {
  auto set = Curves();
  struct Row {
    const char* name;
    RatioLine line;
    double ratio;
    uint32_t v, position;  // an end of the search: its ink value and position
  } rows[] = {
      // At 255 the corrected amount is above every nominal one: 65280.
      {"far above the line: 1.49609375", {0, 0.5, 1, 1.49609375}, 1.49609375, 255, 65280},
      // At 0 it is below the nominal amount of ink value 0: 0.
      {"far below the line: 0.5", {100, 0.5, 101, 1.49609375}, 0.5, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto d = Route({50, 50, 50, 50, 50, 50});
    d->entryCodes[1] = 6;  // one dot size, never empty: amount 255 x (100 + 15 level)
    CalibrationBlockLut& b = d->block;
    b.kind = 1;
    b.entryCount = 1;
    b.dotSizes = 1;
    b.codes[0] = 6;
    b.lines[0][0] = r.line;
    ASSERT_EQ(BuildDensityCurves(*d, *set, nullptr), 0u);
    const std::vector<uint32_t> curve = Curve(*d, 0);
    EXPECT_EQ(curve, Expected(*set, 3, {r.ratio}));
    EXPECT_EQ(curve[r.v], r.position);
  }
}

TEST(BuildDensityCurves, RefusesWhatDoesNotHoldTogether) {
  struct Row {
    const char* name;
    void (*change)(DensityCalibration&);
  } rows[] = {
      {"the block has more dot sizes than the layout", [](DensityCalibration& d) { d.block.dotSizes = 4; }},
      {"the Micro's group beyond the groups", [](DensityCalibration& d) { d.rankGroup = 1; }},
      {"a negative rank", [](DensityCalibration& d) { d.ranks[0][0][0] = -1; }},
      {"an ink the curve set does not know", [](DensityCalibration& d) {
         d.entryCodes[0] = 9;
         d.block.codes[0] = 9;
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto set = Curves();
    set->slotCount = 4;  // no slot serves every other ink
    auto d = Route({50, 50, 50, 50, 50, 50});
    d->block.kind = 1;
    d->block.entryCount = 1;
    d->block.dotSizes = 3;
    d->block.codes[0] = 1;
    for (auto& l : d->block.lines[0]) l = {0, 1.0, 100, 1.0};
    r.change(*d);
    EXPECT_EQ(BuildDensityCurves(*d, *set, nullptr), 1u);
  }
}

TEST(AverageRanks, AveragesTheEntrySlotsAndFoldsOneBitOutput) {
  auto d = std::make_unique<DensityCalibration>();
  d->rankSlots = 3;
  d->rankGroups = 2;
  d->rankDotSizes = 3;
  d->entryCount = 1;
  d->entryCodes[0] = 1;
  d->slotsPerEntry = 2;
  d->entrySlots[0][0] = 0;
  d->entrySlots[0][1] = 2;
  d->valueCount = 18;
  for (uint32_t i = 0; i < 18; ++i) d->values[i] = 10 * i + 1;  // value index (dot x 2 + group) x 3 + slot
  d->outBits = 2;
  ASSERT_EQ(AverageRanks(*d), 0u);
  // (v(d, g, 0) + v(d, g, 2) + 1) / 2 with v = 10 x index + 1.
  for (int dot = 0; dot < 3; ++dot) {
    for (int g = 0; g < 2; ++g) {
      const int base = (dot * 2 + g) * 3;
      EXPECT_EQ(d->ranks[g][0][dot], ((10 * base + 1) + (10 * (base + 2) + 1) + 1) / 2) << dot << " " << g;
    }
  }
  d->outBits = 1;
  d->oneBitDotSize = 2;
  ASSERT_EQ(AverageRanks(*d), 0u);
  for (int g = 0; g < 2; ++g) {
    const int third = ((10 * ((4 + g) * 3) + 1) + (10 * ((4 + g) * 3 + 2) + 1) + 1) / 2;
    for (int dot = 0; dot < 3; ++dot) EXPECT_EQ(d->ranks[g][0][dot], third);
  }
  d->oneBitDotSize = 3;
  EXPECT_EQ(AverageRanks(*d), 1u);
  d->outBits = 2;
  d->valueCount = 17;
  EXPECT_EQ(AverageRanks(*d), 1u);
}

TEST(AddBlackAlias, CopiesTheCurveOfInkTwelveOrThirteenToBlack) {
  struct Row {
    const char* name;
    std::vector<uint32_t> selection, built;
    uint32_t result, count, aliasFrom;  // aliasFrom: index of the copied curve, or 99 for none
  } rows[] = {
      {"only 12: its last curve serves ink 0", {1, 12}, {12, 1, 12}, 0, 4, 2},
      {"only 13", {13}, {13}, 0, 2, 0},
      {"both 12 and 13: nothing", {12, 13}, {12, 13}, 0, 2, 99},
      {"neither: nothing", {1, 2}, {1, 2}, 0, 2, 99},
      {"ink 0 already has a curve", {12, 0}, {12, 0}, 0, 2, 99},
      {"no curve for 12", {12, 1}, {1}, 1, 1, 99},
      {"no curves at all", {12}, {}, 1, 0, 99},
      {"twelve curves: no room for a thirteenth", {12}, std::vector<uint32_t>(12, 12), 1, 12, 99},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto d = std::make_unique<DensityCalibration>();
    d->entryCount = static_cast<int32_t>(r.selection.size());
    std::copy(r.selection.begin(), r.selection.end(), d->entryCodes);
    d->curveCount = static_cast<uint32_t>(r.built.size());
    for (uint32_t c = 0; c < d->curveCount; ++c) {
      d->curveCodes[c] = r.built[c];
      for (uint32_t v = 0; v < 256; ++v) d->curves[c][v] = 1000 * c + v;
    }
    EXPECT_EQ(AddBlackAlias(*d), r.result);
    EXPECT_EQ(d->curveCount, r.count);
    if (r.aliasFrom != 99) {
      EXPECT_EQ(d->curveCodes[r.count - 1], 0u);
      EXPECT_EQ(d->curves[r.count - 1][77], 1000 * r.aliasFrom + 77);
    }
  }
}

}  // namespace
}  // namespace dithra
