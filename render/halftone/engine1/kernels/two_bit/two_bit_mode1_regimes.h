// The regimes of the ratio-1 diffusion (two_bit_mode1.cpp and its lane
// form, ../lanes/mode1_stages.h): which way a stage decides a block, by the
// sum s of the block's four values in the stage's slot. Both forms read
// their bounds here, each a regime's last sum:
//
//   s <= 0                        empty
//   up to kSingle                 Single (one dot at most)
//   up to kSingleNear             SingleNear
//   up to kGated                  Gated (the whole sum first, then pixel by pixel)
//   up to kPerPixel               PerPixel
//   up to kFull - 1               PerPixelDark, but PerPixelMid above
//                                 kBeforeMid up to kPerPixelMid
//   from kFull on                 Full (four dots)
#pragma once

#include <cstdint>

namespace dithra {

struct Mode1Sums {
  static constexpr int32_t kSingle = 384;
  static constexpr int32_t kSingleNear = 832;
  static constexpr int32_t kGated = 1280;
  static constexpr int32_t kPerPixel = 2048;
  static constexpr int32_t kBeforeMid = 6528;
  static constexpr int32_t kPerPixelMid = 11520;
  static constexpr int32_t kFull = 16320;
  // Within Single: up to kSingleWide (or with the dot at p0) a dot's error
  // goes a sixteenth four ways, else an eighth two ways.
  static constexpr int32_t kSingleWide = 128;
  // Within PerPixelDark: up to kDarkThreeBack the gates look three blocks
  // back, beyond it two.
  static constexpr int32_t kDarkThreeBack = 2688;
};
static_assert(0 < Mode1Sums::kSingle && Mode1Sums::kSingle < Mode1Sums::kSingleNear &&
                  Mode1Sums::kSingleNear < Mode1Sums::kGated && Mode1Sums::kGated < Mode1Sums::kPerPixel &&
                  Mode1Sums::kPerPixel < Mode1Sums::kBeforeMid && Mode1Sums::kBeforeMid < Mode1Sums::kPerPixelMid &&
                  Mode1Sums::kPerPixelMid < Mode1Sums::kFull,
              "the regimes follow one another by their sums");
static_assert(Mode1Sums::kSingleWide < Mode1Sums::kSingle &&
                  Mode1Sums::kPerPixel < Mode1Sums::kDarkThreeBack &&
                  Mode1Sums::kDarkThreeBack < Mode1Sums::kBeforeMid,
              "each bound within a regime lies inside it");

// What a Gated block adds to the thresholds of p0 and p1 where noise bits 0
// and 1 are set.
constexpr int32_t kMode1GateNoiseBonus = 1920;

// How many empty blocks in a row hand on the error that came in before it
// is dropped.
constexpr int32_t kMode1IdleBlocks = 4;

enum class Mode1Regime { kEmpty, kSingle, kSingleNear, kGated, kPerPixel, kPerPixelDark, kPerPixelMid, kFull };

constexpr Mode1Regime Mode1RegimeOf(int32_t s) {
  using S = Mode1Sums;
  if (s <= 0) return Mode1Regime::kEmpty;
  if (s <= S::kSingle) return Mode1Regime::kSingle;
  if (s <= S::kSingleNear) return Mode1Regime::kSingleNear;
  if (s <= S::kGated) return Mode1Regime::kGated;
  if (s <= S::kPerPixel) return Mode1Regime::kPerPixel;
  if (s <= S::kBeforeMid) return Mode1Regime::kPerPixelDark;
  if (s <= S::kPerPixelMid) return Mode1Regime::kPerPixelMid;
  if (s < S::kFull) return Mode1Regime::kPerPixelDark;
  return Mode1Regime::kFull;
}

}  // namespace dithra
