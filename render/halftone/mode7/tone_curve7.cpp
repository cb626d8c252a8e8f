/*
 * Applies tone settings to the ink curves of a record, in place. BuildToneCurve lets the ramp
 * adjusters reshape a unit ramp, re-samples the curves through it if one of them acted, then
 * scales colour inks for toning and finally for the ink limit. RemapInkCurves and LimitTotalInk
 * both use inkCurvesWork as scratch space. The build does not call CheckToneParams itself, and an
 * error from toning or the limit can leave curves that were already re-sampled.
 */
#include "render/halftone/mode7/tone_curve7.h"

#include <cmath>
#include <cstring>

#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr double kToningRadius = 75;
constexpr int64_t kToningRadiusSquared = 5625;

bool Outside(int32_t v, int32_t low, int32_t high) { return v < low || v > high; }

// The columns of ink codes 1..5, or false when one is missing.
bool ColourSlots(const InkParamRecord& r, int32_t slot[6]) {
  // Slots are indexed by ink code, so slot[0] stays unset and must not be read.
  for (uint32_t code = 1; code <= 5; ++code) {
    slot[code] = FindInkSlot(r, code);
    if (slot[code] < 0 || slot[code] >= r.inkCount) return false;
  }
  return true;
}

uint16_t Saturate16(double v) {
  // The negated test also sends a NaN to 0, which a plain v <= 0 would let through to the cast.
  if (!(v > 0)) return 0;
  if (v >= 65535) return 65535;
  return static_cast<uint16_t>(v);  // truncated toward zero
}

size_t Rows(const InkParamRecord& r) { return r.levelCount > 0 ? static_cast<size_t>(r.levelCount) : 0; }
size_t Inks(const InkParamRecord& r) { return r.inkCount > 0 ? static_cast<size_t>(r.inkCount) : 0; }

}  // namespace

uint32_t CheckToneParams(const ToneParams* p) {
  if (!p) return kBadArgument;
  if (p->gamma < 1) return kBadArgument;
  const int64_t a = p->toningA;
  const int64_t b = p->toningB;
  // The pair must lie within a circle, not a square: 60 and 45 give 3600 + 2025 = 5625 and pass,
  // 60 and 46 do not. The 64-bit operands keep the squares of large settings from overflowing.
  if (a * a + b * b > kToningRadiusSquared) return kBadArgument;
  if (p->scaleFlag != 0 && p->scaleFlag != 1) return kBadArgument;
  if (Outside(p->densityAdjust, -50, 0)) return kBadArgument;
  // The adjusters divide these settings by 25 and the density by 50, so the ranges keep each move
  // between none and the full way.
  if (Outside(p->highRangeAdjust, -25, 25) || Outside(p->lowRangeAdjust, -25, 25) ||
      Outside(p->levelAdjust, -25, 25) || Outside(p->contrastAdjust, -25, 25)) {
    return kBadArgument;
  }
  return kOk;
}

void RemapInkCurves(const double ramp[kRampSize], InkParamRecord& r) {
  const size_t rows = Rows(r);
  const size_t inks = Inks(r);
  if (rows < 2 || inks == 0) return;
  // A shorter table spans the same 0..1 over rows - 1 steps: its row j takes
  // the ramp at the nearest of the 256 entries and is placed by rows - 1.
  const size_t last = rows - 1;
  // Rows are read from inkCurves and written to the work copy, so a later row still interpolates
  // between unchanged values. Copying the whole array first keeps entries beyond rows * inks as
  // they were when it is copied back.
  std::memcpy(r.inkCurvesWork, r.inkCurves, sizeof r.inkCurves);
  for (size_t j = 0; j < rows; ++j) {
    // Adding last / 2 rounds to the nearest entry: with 17 rows, row 1 takes (255 + 8) / 16 = 16.
    const size_t entry = rows == kRampSize ? j : (j * 255 + last / 2) / last;
    const double x = ramp[entry] * static_cast<double>(last);
    size_t i0 = static_cast<size_t>(x);
    if (i0 > last) i0 = last;
    const size_t i1 = i0 + 1 > last ? last : i0 + 1;
    for (size_t k = 0; k < inks; ++k) {
      // Signed copies let a falling curve give a negative b - a: from 200 to 100 at a fraction of
      // 0.25 the result is 175.
      const int32_t a = r.inkCurves[i0 * inks + k];
      const int32_t b = r.inkCurves[i1 * inks + k];
      r.inkCurvesWork[j * inks + k] =
          i0 == i1 ? static_cast<uint16_t>(a)
                   : static_cast<uint16_t>(static_cast<int32_t>((x - static_cast<double>(i0)) * (b - a) /
                                                                    static_cast<double>(i1 - i0) +
                                                                a));
    }
  }
  std::memcpy(r.inkCurves, r.inkCurvesWork, sizeof r.inkCurves);
}

// Projects the toning point onto three directions 120 degrees apart. The point (0, 0) gives three
// zeros; a = 0, b = 75 gives -37.5, -37.5 and 75. The clamp afterwards holds each weight within
// the radius, rounding included.
void ToningWeights(int32_t a, int32_t b, double w[3]) {
  const double sqrt3 = std::sqrt(3.0);
  const double R = kToningRadius;
  w[0] = std::fabs(b + a * sqrt3 - 2 * R) * 0.5 - R;
  w[1] = std::fabs(a * sqrt3 - b + 2 * R) * 0.5 - R;
  w[2] = std::fabs(R + b) - R;
  for (int i = 0; i < 3; ++i) {
    if (w[i] < -R) w[i] = -R;
    if (w[i] > R) w[i] = R;
  }
}

uint32_t InterpolateToning(const ToningTable& t, const double w[3], double change[3]) {
  static const uint32_t kEntryCode[3] = {4, 5, 3};
  for (int c = 0; c < 3; ++c) {
    int32_t slot = 0;
    while (kToningSlotCodes[slot] != kEntryCode[c]) ++slot;
    const int32_t* x = t.abscissae[slot];
    const int32_t* y = t.ordinates[slot];
    // Gathers six nodes: x[i] pairs with y[i + 2], while y[1] and y[0] belong to the low and high
    // ends of the weight's range. They are not in order yet, so the passes below sort them by
    // abscissa, carrying each smallest one to the front and moving its ordinate along.
    int32_t X[6] = {x[2], x[0], x[3], x[1], t.ranges[c][0], t.ranges[c][1]};
    int32_t Y[6] = {y[4], y[2], y[5], y[3], y[1], y[0]};
    for (int pass = 0; pass < 5; ++pass) {
      for (int i = 4; i >= pass; --i) {
        if (X[i] > X[i + 1]) {
          int32_t tx = X[i];
          X[i] = X[i + 1];
          X[i + 1] = tx;
          int32_t ty = Y[i];
          Y[i] = Y[i + 1];
          Y[i + 1] = ty;
        }
      }
    }
    // Stops at segment 4 at the latest, so X[i + 1] stays inside the array. ApplyToning has
    // already checked the weight against the range ends, which are nodes too, so there it is not
    // extrapolated.
    int i = 0;
    while (i < 4 && !(w[c] <= X[i + 1])) ++i;
    if (X[i + 1] == X[i]) return kBadData;
    change[c] = static_cast<double>(Y[i + 1] - Y[i]) * (w[c] - X[i]) / static_cast<double>(X[i + 1] - X[i]) + Y[i];
  }
  return kOk;
}

uint32_t ApplyToningFactors(InkParamRecord& r, const double factor[3]) {
  int32_t slot[6];
  if (!ColourSlots(r, slot)) return kBadData;
  const size_t inks = Inks(r);
  // Codes 1 and 4 share the first factor, 2 and 5 the second, and 3 has the third; other columns
  // keep their values.
  const struct {
    int32_t column;
    int f;
  } scaled[5] = {{slot[1], 0}, {slot[4], 0}, {slot[2], 1}, {slot[5], 1}, {slot[3], 2}};
  for (size_t j = 0; j < Rows(r); ++j) {
    for (const auto& s : scaled) {
      uint16_t& v = r.inkCurves[j * inks + static_cast<size_t>(s.column)];
      v = Saturate16(v * factor[s.f]);
    }
  }
  return kOk;
}

uint32_t ApplyToning(const double w[3], InkParamRecord& r) {
  const ToningTable& t = r.toning;
  for (int c = 0; c < 3; ++c) {
    if (w[c] < t.ranges[c][0] || w[c] > t.ranges[c][1]) return kBadArgument;
  }
  double change[3];
  uint32_t code = InterpolateToning(t, w, change);
  if (code != kOk) return code;
  double scale;
  // The unit sets what a change is worth: 5 gives a factor of 1.05 with unit 1 and 1.005 with unit
  // 2.
  if (t.unitCode == 1) {
    scale = 0.01;
  } else if (t.unitCode == 2) {
    scale = 0.001;
  } else {
    return kBadData;
  }
  double factor[3];
  for (int c = 0; c < 3; ++c) {
    factor[c] = 1 + change[c] * scale;
    if (factor[c] < 0) return kBadData;
  }
  return ApplyToningFactors(r, factor);
}

// Each round finds the row with the largest ink sum and, if it is over the limit, scales the
// colour columns in every row by factors taken from that row. Factors do not exceed 1 and products
// are truncated, so values can only fall and the loop must end. It stops when a round changes
// nothing, which is also how a table within the limit returns at once.
uint32_t LimitTotalInk(InkParamRecord& r, int32_t limit) {
  const size_t rows = Rows(r);
  const size_t inks = Inks(r);
  while (true) {
    std::memcpy(r.inkCurvesWork, r.inkCurves, sizeof r.inkCurves);
    int64_t worstSum = 0;
    size_t worst = rows;
    for (size_t j = 0; j < rows; ++j) {
      int64_t sum = 0;
      for (size_t k = 0; k < inks; ++k) sum += r.inkCurves[j * inks + k];
      if (sum > worstSum) {
        worstSum = sum;
        worst = j;
      }
    }
    if (worst < rows && worstSum > limit) {
      int32_t slot[6];
      if (!ColourSlots(r, slot)) return kBadData;
      const double excess = static_cast<double>(worstSum - limit);
      const uint16_t* row = r.inkCurves + worst * inks;
      auto Factor = [&](double share, int32_t column) {
        const double c = row[column];
        if (c == 0) return 0.0;  // the quotient would be infinite
        const double f = 1 - share * excess / c;
        return f < 0 ? 0.0 : f;
      };
      // The excess is shared 3:3:1. An excess of 700 asks 300 of code 4, so a value of 1000 there
      // gives a factor of about 0.7, which code 1 follows.
      const double f1 = Factor(3.0 / 7, slot[4]);
      const double f2 = Factor(3.0 / 7, slot[5]);
      const double f3 = Factor(1.0 / 7, slot[3]);
      const struct {
        int32_t column;
        double f;
      } scaled[5] = {{slot[1], f1}, {slot[4], f1}, {slot[2], f2}, {slot[5], f2}, {slot[3], f3}};
      for (size_t j = 0; j < rows; ++j) {
        for (const auto& s : scaled) {
          const size_t at = j * inks + static_cast<size_t>(s.column);
          r.inkCurvesWork[at] = static_cast<uint16_t>(r.inkCurves[at] * s.f);
        }
      }
    }
    if (std::memcmp(r.inkCurvesWork, r.inkCurves, sizeof r.inkCurves) == 0) return kOk;
    std::memcpy(r.inkCurves, r.inkCurvesWork, sizeof r.inkCurves);
  }
}

uint32_t BuildToneCurve(const ToneParams& p, double ramp[kRampSize], InkParamRecord& r) {
  // Curves without their shape (no "abwp" section) cannot be reshaped.
  if (r.gammaBase < 1) return kBadData;
  // Brings the limit to the scale of the curve values: 510 with a fullScale of 1000 allows a sum
  // of 2000.
  const int32_t limit = static_cast<int32_t>(r.totalInkLimit() / 255.0 * r.fullScale);
  FillUnitRamp(ramp);
  // Collects whether an adjuster acted, so that the curves are re-sampled once through the final
  // ramp, or not touched at all.
  int32_t acted = 0;
  acted |= AdjustLevel(p.levelAdjust, ramp);
  acted |= AdjustContrast(p.contrastAdjust, ramp);
  acted |= AdjustLowRange(p.lowRangeAdjust, ramp);
  acted |= AdjustHighRange(p.highRangeAdjust, ramp);
  acted |= AdjustDensity(p.densityAdjust, ramp);
  acted |= ApplyRampScale(p.scaleFlag, ramp);
  acted |= ApplyToneGamma(p.gamma, r.gammaBase, ramp);
  if (acted) RemapInkCurves(ramp, r);
  // Toning can raise values, so it comes before the limit. With both settings 0 the toning table
  // is not consulted, and bad data in it goes unreported.
  if (p.toningA != 0 || p.toningB != 0) {
    double w[3];
    ToningWeights(p.toningA, p.toningB, w);
    uint32_t code = ApplyToning(w, r);
    if (code != kOk) return code;
  }
  // A block without a limit (no "inkd" section, or a limit of 0) sets none:
  // a limit of 0 would strip every colour ink, and so would a negative one,
  // which no curve can keep below either.
  if (r.totalInkLimit() <= 0) return kOk;
  return LimitTotalInk(r, limit);
}

}  // namespace dithra
