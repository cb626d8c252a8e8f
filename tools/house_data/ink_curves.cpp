// The ink curve blocks: how each ink's value is split into dot sizes. One
// block for one-bit dots (kInkCurves1BitId) and one for two-bit dots
// (kInkCurves2BitId) per set: the 4-ink set in the single-group form
// (version 3), the 8-ink set in the slot-and-group form (version 4), so that
// both forms the separations read are in use.
//
// How the values are chosen: a plain hand-over model on a 0..255 level
// scale, amounts on 0..4080 (one full dot; 16-bit values, shift 4, range
// mode 0), 512 entries per dot size (entry e at level e / 2).
// - One-bit dots: one dot size whose amount rises in a straight line from 0
//   at level 0 to 4080 at 255; its nominal level is 255.
// - Two-bit dots: small dots alone up to the first hand-over level h1, where
//   they cover the area; from h1 to h2 small dots give way to medium ones,
//   from h2 to 255 medium ones to large ones. The nominal level of each size
//   is the level where it alone covers the area: h1, h2 and 255.
// - Dark inks (cyan, magenta, yellow, black and ink 11) hand over at 64 and
//   128; light inks (light cyan, light magenta, gray) keep small and medium
//   dots longer, handing over at 96 and 176, since a light ink needs more
//   dots for the same level.
// The tone tables are left as the identity: the colour tables already give
// ink values on the level scale.
#include <cmath>
#include <vector>

#include "testing/fixtures/ink_curves/ink_curve_block_builder.h"
#include "tools/house_data/families.h"

namespace house_data {
namespace {

constexpr double kFullDot = 4080;
constexpr uint32_t kEntries = 512;
constexpr uint32_t kBits = 16;
constexpr uint32_t kShift = 4;  // maxValue 255 << 4 = 4080
constexpr uint32_t kRangeMode = 0;

uint32_t Amount(double fraction) { return static_cast<uint32_t>(std::lround(fraction * kFullDot)); }

fixtures::CurveGroupSpec OneDot() {
  fixtures::CurveGroupSpec g;
  g.dotCount = 1;
  g.dotLevels = {255};
  g.value = [](uint32_t entry, uint32_t) { return Amount(entry / 2.0 / 255); };
  return g;
}

fixtures::CurveGroupSpec ThreeDots(double h1, double h2) {
  fixtures::CurveGroupSpec g;
  g.dotCount = 3;
  g.dotLevels = {static_cast<uint16_t>(h1), static_cast<uint16_t>(h2), 255};
  g.value = [h1, h2](uint32_t entry, uint32_t dot) {
    const double level = entry / 2.0;
    double small = 0, medium = 0, large = 0;
    if (level <= h1) {
      small = level / h1;
    } else if (level <= h2) {
      medium = (level - h1) / (h2 - h1);
      small = 1 - medium;
    } else {
      large = (level - h2) / (255 - h2);
      medium = 1 - large;
    }
    return Amount(dot == 0 ? small : (dot == 1 ? medium : large));
  };
  return g;
}

fixtures::CurveGroupSpec DarkInks(uint32_t outBits) { return outBits == 1 ? OneDot() : ThreeDots(64, 128); }
fixtures::CurveGroupSpec LightInks(uint32_t outBits) { return outBits == 1 ? OneDot() : ThreeDots(96, 176); }

std::vector<uint8_t> FourInkBlock(uint32_t outBits) {
  return fixtures::InkCurvesV3(kEntries, kBits, kShift, kRangeMode, DarkInks(outBits));
}

std::vector<uint8_t> EightInkBlock(uint32_t outBits) {
  // Slots in the ink set's order; group 0 the dark inks, group 1 the light.
  const std::vector<fixtures::CurveSlotSpec> slots = {{1, 0}, {2, 0}, {3, 0}, {0, 0},
                                                      {4, 1}, {5, 1}, {7, 1}, {11, 0}};
  return fixtures::InkCurvesV4(kEntries, kBits, kShift, kRangeMode, slots, {DarkInks(outBits), LightInks(outBits)}, 2);
}

}  // namespace

void AddInkCurves(HouseSet& set) {
  const bool four = set.inks() == HouseInks::kFour;
  set.AddPacked(kInkCurves1BitId, four ? FourInkBlock(1) : EightInkBlock(1));
  set.AddPacked(kInkCurves2BitId, four ? FourInkBlock(2) : EightInkBlock(2));
}

}  // namespace house_data
