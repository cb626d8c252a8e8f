/*
 * Splits what a light block has left after its dot into fixed fractions picked by demand.
 * SpreadLight adds the cells to the error line and folds the other six shares into the pass state;
 * reach shrinks from 18 columns ahead to 8 as demand grows.
 */
#include "render/halftone/engine1/kernels/two_bit/two_bit_mode3_light.h"

#include <initializer_list>

namespace dithra {

void Mode3LightShares(int32_t s, int32_t d, LightBlockShares* out) {
  LightBlockShares& r = *out;
  // The caller passes an uninitialised struct and adds every cell, so untouched ones must be zero.
  for (int32_t& v : r.cell) v = 0;
  // Keep k = -2 and -1 unused: SpreadLight overwrites those two cells after adding.
  auto at = [&r](int32_t k) -> int32_t& { return r.cell[k + LightBlockShares::kReach]; };
  const int32_t q3 = d >> 3, q4 = d >> 4, q5 = d >> 5, q6 = d >> 6, q7 = d >> 7;
  // About 5/128 of d: d = 1280 gives (40 + 160) >> 2 = 50.
  const int32_t t = (q5 + q3) >> 2;
  // Default shares, set first because bands replace only those that differ.
  r.below = r.pendA = r.pendB = r.pendC = r.carry1 = r.carry0 = q4;
  if (s <= 64) {
    for (int32_t k : {-17, -15, -13, 14, 16, 18}) at(k) = q5;
    for (int32_t k : {-11, -9, 10, 12}) at(k) = t;
    for (int32_t k : {-7, -5, -3, 8}) at(k) = q6 + q5;
    at(4) = at(6) = q4;
    r.pendC = r.carry1 = q4 - q6;
  } else if (s <= 128) {
    for (int32_t k : {-15, -13, 14, 16}) at(k) = q5;
    for (int32_t k : {-11, -9, -7, -5, -3, 8, 10, 12}) at(k) = q6 + q5;
    at(4) = at(6) = q4;
  } else if (s <= 192) {
    at(-13) = at(14) = q5;
    for (int32_t k : {-11, -9, -7, -5, -3, 12}) at(k) = q6 + q5;
    at(4) = at(6) = q6 + q4;
    at(8) = at(10) = q4;
  } else if (s <= 256) {
    at(-11) = (q6 + q4) >> 1;
    at(-9) = at(-7) = q4 - q6;
    at(-5) = q4 - q7;
    at(-3) = at(10) = q4;
    at(4) = q5 + q4;
    at(6) = q7 + q6 + q4;
    at(8) = q6 + q4;
    at(12) = q4 - q7;
  } else if (s <= 320) {
    at(-9) = q4 - q6;
    at(-7) = q4 - q7;
    at(-5) = at(10) = q4;
    at(-3) = q7 + q4;
    at(4) = at(6) = q5 + q4;
    at(8) = q6 + q4;
    r.pendA = q6 + q4;
    r.carry0 = q3 - q6;
  } else if (s <= 448) {
    at(-7) = q5;
    at(-5) = q4 - q6;
    at(-3) = q4;
    at(4) = q6 + q3;
    at(6) = q3 - q6;
    at(8) = q6 + q4;
    r.below = r.pendB = r.pendC = r.carry1 = q6 + q4;
    r.pendA = q5 + q4;
    r.carry0 = q3;
  } else {
    at(-5) = q5;
    at(-3) = at(8) = q4;
    at(4) = q5 + q3;
    at(6) = q3;
    r.below = q5 + q4;
    r.pendA = r.pendB = r.pendC = r.carry1 = q6 + q4;
    r.carry0 = q6 + q3;
  }
}

}  // namespace dithra
