// One 8-point pass of the separable fast forward DCT, written once for
// every form of the transform: on floats, and on vectors of floats that run
// four or eight passes side by side.
#pragma once

namespace chromel {

// In place over d[0..7]. The vector forms do the same operations in the
// same order as the float form, so all give the same bits. Always inlined,
// so that a form built for a wider instruction set gets its instructions.
template <typename T>
__attribute__((always_inline)) inline void Dct8(T (&d)[8]) {
  const T s07 = d[0] + d[7], a07 = d[0] - d[7];
  const T s16 = d[1] + d[6], a16 = d[1] - d[6];
  const T s25 = d[2] + d[5], a25 = d[2] - d[5];
  const T s34 = d[3] + d[4], a34 = d[3] - d[4];

  // Even part: a 4-point transform of the sums.
  const T e0 = s07 + s34, e3 = s07 - s34;
  const T e1 = s16 + s25, e2 = s16 - s25;
  d[0] = e0 + e1;
  d[4] = e0 - e1;
  const T r = (e2 + e3) * 0.70710677f;  // cos(pi/4)
  d[2] = e3 + r;
  d[6] = e3 - r;

  // Odd part: the rotation of the differences, with the shared product z5.
  const T o0 = a34 + a25;
  const T o1 = a25 + a16;
  const T o2 = a16 + a07;
  const T z5 = (o0 - o2) * 0.38268343f;  // cos(3 pi/8)
  const T z2 = 0.5411961f * o0 + z5;     // cos(pi/8) - cos(3 pi/8)
  const T z4 = 1.306563f * o2 + z5;      // cos(pi/8) + cos(3 pi/8)
  const T z3 = o1 * 0.70710677f;
  const T z11 = a07 + z3;
  const T z13 = a07 - z3;
  d[5] = z13 + z2;
  d[3] = z13 - z2;
  d[1] = z11 + z4;
  d[7] = z11 - z4;
}

}  // namespace chromel
