#include "render/backend/tagged/jpeg/forward_dct.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/backend/tagged/jpeg/dct8.h"
#include "render/backend/tagged/jpeg/forward_dct_avx.h"
#include "render/backend/tagged/jpeg/jpeg_tables.h"
#include "render/backend/tagged/jpeg/nonzero_map.h"

namespace chromel {
namespace {

#if defined(__SSE2__)
// Four floats with the arithmetic operators of the language (a GCC and
// Clang vector type; the same type as __m128).
typedef float Float4 __attribute__((vector_size(16)));

// Swaps rows and columns of the 4 x 4 block held by a[0..3] (one row each).
inline void Transpose4(Float4& a0, Float4& a1, Float4& a2, Float4& a3) {
  const __m128 t0 = _mm_unpacklo_ps(a0, a1), t1 = _mm_unpackhi_ps(a0, a1);
  const __m128 t2 = _mm_unpacklo_ps(a2, a3), t3 = _mm_unpackhi_ps(a2, a3);
  a0 = _mm_movelh_ps(t0, t2);
  a1 = _mm_movehl_ps(t2, t0);
  a2 = _mm_movelh_ps(t1, t3);
  a3 = _mm_movehl_ps(t3, t1);
}
#endif

}  // namespace

void ForwardDctPortable(float (&block)[64]) {
  float d[8];
  for (int row = 0; row < 8; ++row) {
    for (int k = 0; k < 8; ++k) d[k] = block[8 * row + k];
    Dct8(d);
    for (int k = 0; k < 8; ++k) block[8 * row + k] = d[k];
  }
  for (int col = 0; col < 8; ++col) {
    for (int k = 0; k < 8; ++k) d[k] = block[8 * k + col];
    Dct8(d);
    for (int k = 0; k < 8; ++k) block[8 * k + col] = d[k];
  }
}

void ForwardDct(float (&block)[64]) {
#if defined(__SSE2__)
  // Rows first, four at a time: with each 4 x 4 quarter transposed, each
  // vector holds one column of the four rows.
  for (int top = 0; top < 64; top += 32) {
    Float4 d[8];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      d[i] = _mm_loadu_ps(block + top + 8 * i);
      d[4 + i] = _mm_loadu_ps(block + top + 8 * i + 4);
    }
    Transpose4(d[0], d[1], d[2], d[3]);
    Transpose4(d[4], d[5], d[6], d[7]);
    Dct8(d);
    Transpose4(d[0], d[1], d[2], d[3]);
    Transpose4(d[4], d[5], d[6], d[7]);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      _mm_storeu_ps(block + top + 8 * i, d[i]);
      _mm_storeu_ps(block + top + 8 * i + 4, d[4 + i]);
    }
  }
  // Then columns, four at a time: each vector holds four columns of a row.
  for (int left = 0; left < 8; left += 4) {
    Float4 d[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) d[i] = _mm_loadu_ps(block + 8 * i + left);
    Dct8(d);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) _mm_storeu_ps(block + 8 * i + left, d[i]);
  }
#else
  ForwardDctPortable(block);
#endif
}

namespace {

uint64_t QuantiseAndMap(const float (&block)[64], const DivisorTable& divisors, int32_t (&zigzag)[64]) {
  // Half a step outward: added for positive outputs, subtracted otherwise
  // (x - h and x + (-h) are the same operation in IEEE arithmetic; a zero
  // gives 0 either way, as half a step is less than one after the
  // multiplication, so the vectors take the sign of a zero as it comes).
  // Done in row order without branches, then moved into zig-zag order.
  alignas(16) int32_t rows[64];
#if defined(__SSE2__)
  const __m128 sign = _mm_set1_ps(-0.0f);
  for (int k = 0; k < 64; k += 4) {
    const __m128 x = _mm_loadu_ps(block + k);
    const __m128 h = _mm_or_ps(_mm_loadu_ps(divisors.half.data() + k), _mm_and_ps(x, sign));
    const __m128i q = _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(x, h), _mm_loadu_ps(divisors.recip.data() + k)));
    _mm_store_si128(reinterpret_cast<__m128i*>(rows + k), q);
  }
#else
  for (int k = 0; k < 64; ++k) {
    const float x = block[k];
    const float h = x > 0.0f ? divisors.half[static_cast<size_t>(k)] : -divisors.half[static_cast<size_t>(k)];
    rows[k] = static_cast<int32_t>((x + h) * divisors.recip[static_cast<size_t>(k)]);
  }
#endif
  return ZigZagFromRows(rows, zigzag);
}

}  // namespace

void Quantise(const float (&block)[64], const DivisorTable& divisors, int32_t (&zigzag)[64]) {
  QuantiseAndMap(block, divisors, zigzag);
}

uint64_t ZigZagFromRows(const int32_t (&rows)[64], int32_t (&zigzag)[64]) {
#if defined(__SSE2__)
  // Four zig-zag positions gathered per vector store (the coder's loads then
  // find whole stores to take their values from), and the map taken from
  // the vectors as they are.
  uint64_t zeros = 0;
#pragma GCC unroll 4
  for (size_t i = 0; i < 64; i += 16) {
    __m128i four[4];
#pragma GCC unroll 4
    for (size_t j = 0; j < 4; ++j) {
      const size_t k = i + 4 * j;
      four[j] = _mm_setr_epi32(rows[kZigZag[k]], rows[kZigZag[k + 1]], rows[kZigZag[k + 2]], rows[kZigZag[k + 3]]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(zigzag + k), four[j]);
    }
    zeros |= static_cast<uint64_t>(ZeroBitsOf16(four[0], four[1], four[2], four[3])) << i;
  }
  return ~zeros & ~uint64_t{1};
#else
  for (size_t i = 0; i < 64; ++i) zigzag[i] = rows[kZigZag[i]];
  return NonZeroAcMap(zigzag);
#endif
}

uint64_t TransformAndQuantise(float (&block)[64], const DivisorTable& divisors, int32_t (&zigzag)[64]) {
  ForwardDct(block);
  return QuantiseAndMap(block, divisors, zigzag);
}

BlockTransform FastestBlockTransform() {
  if (TransformAndQuantiseAvxRuns()) return TransformAndQuantiseAvx;
  return TransformAndQuantise;
}

}  // namespace chromel
