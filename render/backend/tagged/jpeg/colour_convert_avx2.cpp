#include <cstddef>

#include "common/platform/cpu_features.h"
#include "render/backend/tagged/jpeg/colour_convert.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define CHROMEL_JPEG_AVX2 1
#include <immintrin.h>
#endif

namespace chromel {

#if defined(CHROMEL_JPEG_AVX2)
// Has to be true before ConvertColourMcuAvx2 is called: that whole function, its fallback branch
// included, may contain AVX2 instructions.
bool ConvertColourMcuAvx2Runs() { return common::Cpu().avx2; }

// The target names avx2 alone. Adding fma could let the compiler fuse a multiply with an add,
// which rounds once instead of twice and would break the bit-for-bit match with ConvertColourMcu.
__attribute__((target("avx2"))) void ConvertColourMcuAvx2(const uint8_t* pixels, int32_t lineLength,
                                                          const PixelFormat& format, const ColourProducts& products,
                                                          float (&y)[64], float (&cb)[64], float (&cr)[64]) {
  if (format.pixelSize != 4 || format.bgr || !format.levelsUnchanged) {
    ConvertColourMcu(pixels, lineLength, format, products, y, cb, cr);
    return;
  }
  // As ConvertColourMcu's vectors: the same products, summed in the same
  // order, eight pixels at a time.
  const __m256i byte = _mm256_set1_epi32(0xFF);
#pragma GCC unroll 8
  for (int row = 0; row < 8; ++row) {
    const uint8_t* line = pixels + static_cast<size_t>(row) * static_cast<size_t>(lineLength);
    // One unaligned 32-byte load is exactly eight four-byte pixels, so nothing beyond the MCU's
    // line is read.
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line));
    const __m256 r = _mm256_cvtepi32_ps(_mm256_and_si256(v, byte));
    const __m256 g = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 8), byte));
    const __m256 b = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 16), byte));
    const __m256 luma = _mm256_add_ps(
        _mm256_add_ps(_mm256_mul_ps(r, _mm256_set1_ps(0.299f)), _mm256_mul_ps(g, _mm256_set1_ps(0.587f))),
        _mm256_mul_ps(b, _mm256_set1_ps(0.114f)));
    // Each row fills eight consecutive samples: row 3 writes 24 to 31 of every block.
    _mm256_storeu_ps(y + 8 * row, _mm256_sub_ps(luma, _mm256_set1_ps(128.0f)));
    _mm256_storeu_ps(cb + 8 * row, _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(r, _mm256_set1_ps(-0.1687f)),
                                                               _mm256_mul_ps(g, _mm256_set1_ps(-0.3313f))),
                                                 _mm256_mul_ps(b, _mm256_set1_ps(0.5f))));
    _mm256_storeu_ps(cr + 8 * row, _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(r, _mm256_set1_ps(0.5f)),
                                                               _mm256_mul_ps(g, _mm256_set1_ps(-0.4187f))),
                                                 _mm256_mul_ps(b, _mm256_set1_ps(-0.0813f))));
  }
}
#else
bool ConvertColourMcuAvx2Runs() { return false; }

void ConvertColourMcuAvx2(const uint8_t* pixels, int32_t lineLength, const PixelFormat& format,
                          const ColourProducts& products, float (&y)[64], float (&cb)[64], float (&cr)[64]) {
  ConvertColourMcu(pixels, lineLength, format, products, y, cb, cr);
}
#endif

ColourConversion FastestColourConversion() {
  if (ConvertColourMcuAvx2Runs()) return ConvertColourMcuAvx2;
  return ConvertColourMcu;
}

}  // namespace chromel
