// The ladders of the three two-bit diffusions: each ratio's idle count and
// the upper block sums of its rungs (every rung but the last, which takes
// the sums above them), and the block sums at which a rung changes how far
// it spreads, read by the plain routines and their lane forms.
#pragma once

#include <cstdint>

namespace dithra {

// 1:1 rungs: one dot (0), one dot beside a dotted pixel (1), the three
// per-pixel shapes (2 to 4). The one-dot rung spreads wider up to the sums
// of kOneDotBounds (further still up to the first, or with the first
// pixel's dot); the rung beside a dotted pixel reaches two entries on up to
// kOccupiedFarBound (or with the first pixel's dot).
struct Ht2Rungs11 {
  static constexpr int32_t kIdle = 5;
  static constexpr int32_t kRungBounds[] = {384, 768, 1536, 3392};
  static constexpr int32_t kOneDotBounds[] = {64, 128};
  static constexpr int32_t kOccupiedFarBound = 576;
};
static_assert(Ht2Rungs11::kOneDotBounds[1] < Ht2Rungs11::kRungBounds[0], "a one-dot spread bound past its rung");
static_assert(Ht2Rungs11::kOccupiedFarBound > Ht2Rungs11::kRungBounds[0] &&
                  Ht2Rungs11::kOccupiedFarBound < Ht2Rungs11::kRungBounds[1],
              "the far bound outside the rung beside a dotted pixel");

// 2:1 rungs: one dot (0), the block test (1), the three per-pixel shapes (2
// to 4). The one-dot rung spreads by the upper sums of kOneDotBounds and the
// sums above them.
struct Ht2Rungs21 {
  static constexpr int32_t kIdle = 7;
  static constexpr int32_t kRungBounds[] = {576, 832, 2560, 3072};
  static constexpr int32_t kOneDotBounds[] = {64, 128, 320};
};
static_assert(Ht2Rungs21::kOneDotBounds[2] < Ht2Rungs21::kRungBounds[0], "a one-dot spread bound past its rung");

// 4:1 rungs: one dot (0), the wide shapes Q1 to Q4 (1 to 4), the third
// per-pixel shape with the history rule (5), Q6 (6). The one-dot rung
// spreads by the upper sums of kOneDotBounds and the sums above them.
struct Ht2Rungs41 {
  static constexpr int32_t kIdle = 12;
  static constexpr int32_t kRungBounds[] = {640, 1472, 1792, 2880, 5440, 11520};
  static constexpr int32_t kOneDotBounds[] = {64, 128, 192, 256, 320, 448};
};
static_assert(Ht2Rungs41::kOneDotBounds[5] < Ht2Rungs41::kRungBounds[0], "a one-dot spread bound past its rung");

}  // namespace dithra
