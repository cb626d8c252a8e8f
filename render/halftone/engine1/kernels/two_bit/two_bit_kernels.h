// The two-bit line kernels of the first engine: one call turns one plane's
// level array of a band into dot codes. The matrix kernel decides every
// pixel by its threshold-matrix cell; the error-diffusion kernels (one per
// ratio code, and for ratio code 0 one per ink count) set large dots by the
// matrix and diffuse the medium and small amounts over the plane's two error
// lines.
#pragma once

#include "render/halftone/engine1/kernels/two_bit/two_bit_line.h"

namespace dithra {

void Ht1Line2BitMatrix(const TwoBitLineArgs& a);
// The matrix kernel with a pair's four pixels in vector lanes
// (two_bit_matrix_sse2.cpp); the same words as the one above.
void Ht1Line2BitMatrixSse2(const TwoBitLineArgs& a);
void Ht1Line2BitMode0Ink4(const TwoBitLineArgs& a);
void Ht1Line2BitMode0Ink8(const TwoBitLineArgs& a);
void Ht1Line2BitMode1(const TwoBitLineArgs& a);
void Ht1Line2BitMode2Ink4(const TwoBitLineArgs& a);
void Ht1Line2BitMode2Ink8(const TwoBitLineArgs& a);
void Ht1Line2BitMode3(const TwoBitLineArgs& a);

// The code of one pixel by its three values against its cell: large when
// value 2 is above it, else medium by value 1, else small by value 0.
inline uint32_t CumulativeCode(const DotValues& d, int32_t cell) {
  if (d.v[2] > cell) return 3;
  if (d.v[1] > cell) return 2;
  if (d.v[0] > cell) return 1;
  return 0;
}

}  // namespace dithra
