/*
 * Carries a block through both DCT passes and the quantisation in eight vectors, then
 * ZigZagFromRows reorders the integers and returns the non-zero map. The target attributes enable
 * AVX per function, so TransformAndQuantiseAvx may run only where TransformAndQuantiseAvxRuns
 * returns true, which FastestBlockTransform checks first. The AVX form only reads the block; the
 * fallback transforms it in place.
 */
#include "render/backend/tagged/jpeg/forward_dct_avx.h"

#include "common/platform/cpu_features.h"
#include "render/backend/tagged/jpeg/dct8.h"
#include "render/backend/tagged/jpeg/forward_dct.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define CHROMEL_JPEG_AVX 1
#include <immintrin.h>
#endif

namespace chromel {

#if defined(CHROMEL_JPEG_AVX)
namespace {

typedef float Float8 __attribute__((vector_size(32)));

// Swaps rows and columns of the 8 x 8 block held by r[0..7] (one row each).
__attribute__((target("avx"), always_inline)) inline void Transpose8(Float8 (&r)[8]) {
  __m256 t[8], u[8];
#pragma GCC unroll 4
  for (int i = 0; i < 8; i += 2) {
    t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
    t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
  }
#pragma GCC unroll 2
  // Unpack and shuffle work within 128-bit halves: u[0] now holds column 0 of rows 0 to 3 in its
  // low half and column 4 in its high half.
  for (int i = 0; i < 8; i += 4) {
    u[i] = _mm256_shuffle_ps(t[i], t[i + 2], 0x44);
    u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], 0xEE);
    u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0x44);
    u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0xEE);
  }
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    r[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
    r[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
  }
}

}  // namespace

bool TransformAndQuantiseAvxRuns() { return common::Cpu().avx; }

__attribute__((target("avx"))) uint64_t TransformAndQuantiseAvx(float (&block)[64], const DivisorTable& divisors,
                                                                int32_t (&zigzag)[64]) {
  Float8 r[8];
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) r[i] = _mm256_loadu_ps(block + 8 * i);
  // Rows first: transposed, each vector holds one column of all rows.
  Transpose8(r);
  Dct8(r);
  Transpose8(r);
  // Then columns: each vector holds one row.
  Dct8(r);
  // Quantised as Quantise does, a row at a time.
  alignas(32) int32_t rows[64];
  const __m256 sign = _mm256_set1_ps(-0.0f);
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    const __m256 x = r[i];
    const __m256 h = _mm256_or_ps(_mm256_loadu_ps(divisors.half.data() + 8 * i), _mm256_and_ps(x, sign));
    const __m256 recip = _mm256_loadu_ps(divisors.recip.data() + 8 * i);
    // The conversion truncates, so the half step added before it does the rounding: with a step of
    // 10, -27 becomes -32, then -3.2, then -3.
    const __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(x, h), recip));
    _mm256_store_si256(reinterpret_cast<__m256i*>(rows + 8 * i), q);
  }
  return ZigZagFromRows(rows, zigzag);
}
#else
bool TransformAndQuantiseAvxRuns() { return false; }
// Keeps the symbol defined on other targets; FastestBlockTransform does not pick it there.
uint64_t TransformAndQuantiseAvx(float (&block)[64], const DivisorTable& divisors, int32_t (&zigzag)[64]) {
  return TransformAndQuantise(block, divisors, zigzag);
}
#endif

}  // namespace chromel
