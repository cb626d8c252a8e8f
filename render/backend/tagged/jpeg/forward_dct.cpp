#include "render/backend/tagged/jpeg/forward_dct.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/backend/tagged/jpeg/jpeg_tables.h"

namespace chromel {
namespace {

// One 8-point pass over the values p[0], p[step], ..., p[7 step].
inline void Dct8(float* p, int step) {
  const float d0 = p[0 * step], d1 = p[1 * step], d2 = p[2 * step], d3 = p[3 * step];
  const float d4 = p[4 * step], d5 = p[5 * step], d6 = p[6 * step], d7 = p[7 * step];

  const float s07 = d0 + d7, a07 = d0 - d7;
  const float s16 = d1 + d6, a16 = d1 - d6;
  const float s25 = d2 + d5, a25 = d2 - d5;
  const float s34 = d3 + d4, a34 = d3 - d4;

  // Even part: a 4-point transform of the sums.
  const float e0 = s07 + s34, e3 = s07 - s34;
  const float e1 = s16 + s25, e2 = s16 - s25;
  p[0 * step] = e0 + e1;
  p[4 * step] = e0 - e1;
  const float r = (e2 + e3) * 0.70710677f;  // cos(pi/4)
  p[2 * step] = e3 + r;
  p[6 * step] = e3 - r;

  // Odd part: the rotation of the differences, with the shared product z5.
  const float o0 = a34 + a25;
  const float o1 = a25 + a16;
  const float o2 = a16 + a07;
  const float z5 = (o0 - o2) * 0.38268343f;  // cos(3 pi/8)
  const float z2 = 0.5411961f * o0 + z5;     // cos(pi/8) - cos(3 pi/8)
  const float z4 = 1.306563f * o2 + z5;      // cos(pi/8) + cos(3 pi/8)
  const float z3 = o1 * 0.70710677f;
  const float z11 = a07 + z3;
  const float z13 = a07 - z3;
  p[5 * step] = z13 + z2;
  p[3 * step] = z13 - z2;
  p[1 * step] = z11 + z4;
  p[7 * step] = z11 - z4;
}

// Where each row-order position goes in zig-zag order.
struct ZigZagPositions {
  uint8_t of[64];
  ZigZagPositions() : of() {
    for (int i = 0; i < 64; ++i) of[kZigZag[static_cast<size_t>(i)]] = static_cast<uint8_t>(i);
  }
};

}  // namespace

void ForwardDct(float (&block)[64]) {
  for (int row = 0; row < 8; ++row) Dct8(block + 8 * row, 1);
  for (int col = 0; col < 8; ++col) Dct8(block + col, 8);
}

void Quantise(const float (&block)[64], const DivisorTable& divisors, int32_t (&zigzag)[64]) {
  static const ZigZagPositions kZigZagPosition;
  // Half a step outward: added for positive outputs, subtracted otherwise
  // (x - h and x + (-h) are the same operation in IEEE arithmetic; a zero
  // gives 0 either way). Done in row order without branches, each value
  // stored straight at its zig-zag position.
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps();
  const __m128 sign = _mm_set1_ps(-0.0f);
  for (int k = 0; k < 64; k += 4) {
    const __m128 x = _mm_loadu_ps(block + k);
    const __m128 half = _mm_loadu_ps(divisors.half.data() + k);
    const __m128 positive = _mm_cmpgt_ps(x, zero);
    const __m128 h = _mm_or_ps(_mm_and_ps(positive, half), _mm_andnot_ps(positive, _mm_xor_ps(half, sign)));
    const __m128i q = _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(x, h), _mm_loadu_ps(divisors.recip.data() + k)));
    alignas(16) int32_t four[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(four), q);
    const uint8_t* position = kZigZagPosition.of + k;
    zigzag[position[0]] = four[0];
    zigzag[position[1]] = four[1];
    zigzag[position[2]] = four[2];
    zigzag[position[3]] = four[3];
  }
#else
  for (int k = 0; k < 64; ++k) {
    const float x = block[k];
    const float h = x > 0.0f ? divisors.half[static_cast<size_t>(k)] : -divisors.half[static_cast<size_t>(k)];
    zigzag[kZigZagPosition.of[k]] = static_cast<int32_t>((x + h) * divisors.recip[static_cast<size_t>(k)]);
  }
#endif
}

}  // namespace chromel
