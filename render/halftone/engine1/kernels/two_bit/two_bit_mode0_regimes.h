// The regimes of the ratio-0 diffusion (two_bit_mode0.cpp and its lane
// form, ../lanes/mode0_stages.h): which way a stage decides a block, by the
// sum s of the block's four values in the stage's slot. Both forms read
// their bounds here, each a regime's last sum:
//
//   s <= 0                        empty
//   up to kSingle                 Single (one dot at most)
//   up to kSingleNear             SingleNear
//   up to kPerPixelLight          PerPixelLight (pixel by pixel from here on)
//   up to kPerPixel               PerPixel
//   up to kFull - 1               PerPixelDark, but PerPixelMid above
//                                 kBeforeMid up to kPerPixelMid
//   from kFull on                 Full (four dots)
#pragma once

#include <cstdint>

namespace dithra {

struct Mode0Sums {
  static constexpr int32_t kSingle = 384;
  static constexpr int32_t kSingleNear = 768;
  static constexpr int32_t kPerPixelLight = 1536;
  static constexpr int32_t kPerPixel = 3392;
  static constexpr int32_t kBeforeMid = 6528;
  static constexpr int32_t kPerPixelMid = 10240;
  static constexpr int32_t kFull = 16320;
  // Within Single: a dot's error spreads widest up to kSingleWidest, wide
  // up to kSingleWide (the four-ink kernel one step wider at p0).
  static constexpr int32_t kSingleWidest = 64;
  static constexpr int32_t kSingleWide = 128;
  // Within SingleNear: up to kSingleNearClose (or with the dot at p0) a
  // sixteenth goes to x + 6, else to the next block.
  static constexpr int32_t kSingleNearClose = 576;
};
static_assert(0 < Mode0Sums::kSingle && Mode0Sums::kSingle < Mode0Sums::kSingleNear &&
                  Mode0Sums::kSingleNear < Mode0Sums::kPerPixelLight &&
                  Mode0Sums::kPerPixelLight < Mode0Sums::kPerPixel && Mode0Sums::kPerPixel < Mode0Sums::kBeforeMid &&
                  Mode0Sums::kBeforeMid < Mode0Sums::kPerPixelMid && Mode0Sums::kPerPixelMid < Mode0Sums::kFull,
              "the regimes follow one another by their sums");
static_assert(Mode0Sums::kSingleWidest < Mode0Sums::kSingleWide && Mode0Sums::kSingleWide < Mode0Sums::kSingle &&
                  Mode0Sums::kSingle < Mode0Sums::kSingleNearClose &&
                  Mode0Sums::kSingleNearClose < Mode0Sums::kSingleNear,
              "each bound within a regime lies inside it");

// How many empty blocks in a row hand on the error that came in before it
// is dropped.
constexpr int32_t kMode0IdleBlocks = 5;

enum class Mode0Regime { kEmpty, kSingle, kSingleNear, kPerPixelLight, kPerPixel, kPerPixelDark, kPerPixelMid, kFull };

constexpr Mode0Regime Mode0RegimeOf(int32_t s) {
  using S = Mode0Sums;
  if (s <= 0) return Mode0Regime::kEmpty;
  if (s <= S::kSingle) return Mode0Regime::kSingle;
  if (s <= S::kSingleNear) return Mode0Regime::kSingleNear;
  if (s <= S::kPerPixelLight) return Mode0Regime::kPerPixelLight;
  if (s <= S::kPerPixel) return Mode0Regime::kPerPixel;
  if (s <= S::kBeforeMid) return Mode0Regime::kPerPixelDark;
  if (s <= S::kPerPixelMid) return Mode0Regime::kPerPixelMid;
  if (s < S::kFull) return Mode0Regime::kPerPixelDark;
  return Mode0Regime::kFull;
}

}  // namespace dithra
