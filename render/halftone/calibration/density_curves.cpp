/*
 * Turns the caller's values into per-ink correction curves. AverageRanks must run first, as
 * BuildDensityCurves uses the ranks to pick a weight per dot size; SumDotAmounts then gives the
 * ink amounts with and without those weights, and InversePosition finds where the plain amounts
 * reach the weighted one. The curves collect in the DensityCalibration with 8 fraction bits, and
 * AddBlackAlias may append one more. They refer to the tones as they stand before composing.
 */
#include "render/halftone/calibration/density_curves.h"

#include <cmath>

#include "render/halftone/inks/ink_curve_ops.h"

namespace dithra {
namespace {

constexpr uint32_t kTopPosition = 65280;  // 255 x 256
constexpr double kLowestRatio = 0.5;
constexpr double kHighestRatio = 1.49609375;  // 0.5 + 255 / 256

// The first selection entry with ink `code`, or -1.
int32_t EntryOf(const DensityCalibration& d, uint32_t code) {
  for (int32_t e = 0; e < d.entryCount && e < kMaxCalibrationEntries; ++e) {
    if (d.entryCodes[e] == code) return e;
  }
  return -1;
}

// The first CalibrationBlock entry with ink `code`, or -1.
int32_t BlockEntryOf(const CalibrationBlockLut& b, uint32_t code) {
  for (uint32_t e = 0; e < b.entryCount; ++e) {
    if (b.codes[e] == code) return static_cast<int32_t>(e);
  }
  return -1;
}

// Evaluates the line through both level and ratio pairs, then clamps it: ratios 1.0 at level 50
// and 1.2 at level 150 give 1.1 at rank 100. The two levels must differ, as their distance is the
// divisor.
double LineRatio(const RatioLine& l, int32_t rank) {
  const double r = l.ratioA + (l.ratioB - l.ratioA) * (rank - static_cast<double>(l.levelA)) /
                                  (static_cast<double>(l.levelB) - static_cast<double>(l.levelA));
  return r < kLowestRatio ? kLowestRatio : (r > kHighestRatio ? kHighestRatio : r);
}

// The position at which the nominal amounts reach `amount`.
uint32_t InversePosition(const double nominal[256], double amount) {
  if (nominal[0] > amount) return 0;
  // The scan stops before the first amount above the target, so the divisor below is positive and
  // a flat run yields its last entry. With 100 at entry 10 and 104 at entry 11, an amount of 101
  // gives 10 * 256 + 64 = 2624.
  int32_t j = 0;
  while (j + 1 < 256 && nominal[j + 1] <= amount) ++j;
  if (j == 255) return kTopPosition;
  if (nominal[j] == amount) return static_cast<uint32_t>(j) * 256;
  const double f = (amount - nominal[j]) / (nominal[j + 1] - nominal[j]) * 256 + 0.5;
  return static_cast<uint32_t>(j) * 256 + static_cast<uint32_t>(std::floor(f));
}

}  // namespace

uint32_t AverageRanks(DensityCalibration& d) {
  if (d.rankSlots * d.rankGroups * d.rankDotSizes != d.valueCount) return 1;
  const uint32_t s = d.slotsPerEntry;
  if (s != 1 && s != 2) return 1;
  for (int32_t dot = 0; dot < d.rankDotSizes; ++dot) {
    for (int32_t g = 0; g < d.rankGroups; ++g) {
      // Values run by slot, then group, then dot size: with 8 slots and 2 groups, dot size 1,
      // group 1, slot 5 is value (1 * 2 + 1) * 8 + 5 = 29.
      const uint32_t* values = d.values + (dot * d.rankGroups + g) * d.rankSlots;
      for (int32_t e = 0; e < d.entryCount; ++e) {
        // Starting at s / 2 rounds a two-slot average up at the half: 10 and 13 give 24 / 2 = 12.
        uint32_t sum = s / 2;
        for (uint32_t k = 0; k < s; ++k) sum += values[d.entrySlots[e][k]];
        d.ranks[g][e][dot] = static_cast<int32_t>(sum / s);
      }
    }
  }
  if (d.outBits != 1) return 0;
  if (d.oneBitDotSize < 0 || d.oneBitDotSize >= d.rankDotSizes) return 1;
  for (int32_t g = 0; g < d.rankGroups; ++g) {
    for (int32_t e = 0; e < d.entryCount; ++e) {
      // The source entry is overwritten with itself, so its value holds for the whole loop.
      for (int32_t dot = 0; dot < d.rankDotSizes; ++dot) d.ranks[g][e][dot] = d.ranks[g][e][d.oneBitDotSize];
    }
  }
  return 0;
}

uint32_t SumDotAmounts(const double weights[kDotSizeCount], uint32_t code, InkCurveSet& set, double out[256]) {
  const int32_t capped = CapInkCode(code);
  const InkSlot* slot = FindInkSlot(&set, capped);
  const DotSplitGroup* group = FindInkGroup(&set, capped);
  if (!slot || !group) return 1;
  const int32_t n = group->dotCount < kDotSizeCount ? group->dotCount : kDotSizeCount;
  for (uint32_t v = 0; v < 256; ++v) {
    const uint32_t p = slot->tone[v];
    // The tone is a position on the split table in 256ths: 2624 is level 10 and fraction 64, a
    // quarter of the way to level 11. Level 255 has no next row to blend with.
    const uint32_t level = p >> 8 < 255 ? p >> 8 : 255;
    const uint32_t f = p & 255;
    double sum = 0;
    for (int32_t dot = 0; dot < n; ++dot) {
      double amount = group->split[level][dot];
      if (level < 255 && f != 0) {
        amount += (static_cast<double>(group->split[level + 1][dot]) - group->split[level][dot]) * f / 256;
      }
      sum += group->dotLevels[dot] * amount * weights[dot];
    }
    out[v] = sum;
  }
  return 0;
}

uint32_t BuildDensityCurves(DensityCalibration& d, InkCurveSet& set, uint32_t* calibrated) {
  d.curveShift = 8;
  d.curveCount = 0;
  const CalibrationBlockLut& b = d.block;
  double corrected[256], nominal[256];
  const double ones[kDotSizeCount] = {1, 1, 1, 1, 1, 1, 1, 1};
  for (uint32_t i = 0; i < b.entryCount; ++i) {
    const uint32_t code = b.codes[i];
    const int32_t e = EntryOf(d, code);
    if (e < 0) continue;
    // Dot sizes the block does not describe keep their nominal weight.
    double weights[kDotSizeCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    for (uint32_t dot = 0; dot < b.dotSizes; ++dot) {
      if (static_cast<int32_t>(dot) >= d.rankDotSizes || d.rankGroup < 0 || d.rankGroup >= d.rankGroups) return 1;
      const int32_t rank = d.ranks[d.rankGroup][e][dot];
      const int32_t entry = BlockEntryOf(b, code);
      if (rank < 0 || rank > 255 || entry < 0) return 1;
      weights[dot] = b.kind == 0 ? b.ratios[entry][dot][rank] : LineRatio(b.lines[entry][dot], rank);
    }
    if (SumDotAmounts(weights, code, set, corrected) != 0 || SumDotAmounts(ones, code, set, nominal) != 0) return 1;
    uint32_t* curve = d.curves[d.curveCount];
    // With weights of 1 both amounts agree, and where they rise steadily curve[v] is v * 256,
    // which leaves the tone unchanged.
    for (uint32_t v = 0; v < 256; ++v) curve[v] = InversePosition(nominal, corrected[v]);
    d.curveCodes[d.curveCount++] = code;
  }
  if (calibrated) *calibrated = 1;
  return 0;
}

uint32_t AddBlackAlias(DensityCalibration& d) {
  const bool has12 = EntryOf(d, 12) >= 0;
  const bool has13 = EntryOf(d, 13) >= 0;
  if (has12 == has13) return 0;
  if (d.curveCount < 1 || d.curveCount > kMaxCalibrationEntries) return 1;
  const uint32_t source = has12 ? 12 : 13;
  int32_t last = -1;
  for (uint32_t c = 0; c < d.curveCount; ++c) {
    if (d.curveCodes[c] == 0) return 0;
    if (d.curveCodes[c] == source) last = static_cast<int32_t>(c);
  }
  // The record holds 12 curves: a thirteenth has no room.
  if (last < 0 || d.curveCount >= kMaxCalibrationEntries) return 1;
  // The copy waits until the whole list has been searched, since a curve for ink 0 may stand after
  // the source.
  for (uint32_t v = 0; v < 256; ++v) d.curves[d.curveCount][v] = d.curves[last][v];
  d.curveCodes[d.curveCount++] = 0;
  return 0;
}

}  // namespace dithra
