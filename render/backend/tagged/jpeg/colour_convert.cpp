/*
 * Turns the 8 x 8 pixels of one colour MCU into three blocks of 64 floats, and tests whether those
 * pixels share one colour. With SSE2 there are two routes into Convert4: four-byte R,G,B,x pixels
 * with an identity level map are split inside the registers, while other layouts are first looked
 * up pixel by pixel into channel arrays. Without SSE2 the samples are summed from the product
 * tables instead. No state is kept between calls.
 */
#include "render/backend/tagged/jpeg/colour_convert.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace chromel {
namespace {

constexpr int kSide = 8;

// The offset is formed in size_t, so y times lineLength is not limited to the range of a signed
// int.
const uint8_t* Line(const uint8_t* pixels, int32_t lineLength, int y) {
  return pixels + static_cast<size_t>(y) * static_cast<size_t>(lineLength);
}

#if defined(__SSE2__)
// Y, Cb and Cr of four pixels from their channel values: each product is
// the one the conversion tables hold (the byte as a float times the factor,
// rounded once), and the sums go in the tables' order, so the vector gives
// the bits of the table look-ups.
inline void Convert4(__m128i r, __m128i g, __m128i b, float* y, float* cb, float* cr) {
  const __m128 rf = _mm_cvtepi32_ps(r), gf = _mm_cvtepi32_ps(g), bf = _mm_cvtepi32_ps(b);
  const __m128 luma = _mm_add_ps(_mm_add_ps(_mm_mul_ps(rf, _mm_set1_ps(0.299f)), _mm_mul_ps(gf, _mm_set1_ps(0.587f))),
                                 _mm_mul_ps(bf, _mm_set1_ps(0.114f)));
  // Only luma is shifted by 128: each chroma row of factors sums to zero, so chroma is centred
  // already. White (255, 255, 255) gives Y 127 with Cb and Cr about 0; pure red gives Y -51.755,
  // Cb -43.0185 and Cr 127.5.
  _mm_storeu_ps(y, _mm_sub_ps(luma, _mm_set1_ps(128.0f)));
  _mm_storeu_ps(cb, _mm_add_ps(_mm_add_ps(_mm_mul_ps(rf, _mm_set1_ps(-0.1687f)), _mm_mul_ps(gf, _mm_set1_ps(-0.3313f))),
                               _mm_mul_ps(bf, _mm_set1_ps(0.5f))));
  _mm_storeu_ps(cr, _mm_add_ps(_mm_add_ps(_mm_mul_ps(rf, _mm_set1_ps(0.5f)), _mm_mul_ps(gf, _mm_set1_ps(-0.4187f))),
                               _mm_mul_ps(bf, _mm_set1_ps(-0.0813f))));
}
#endif

}  // namespace

bool McuIsUniform(const uint8_t* pixels, int32_t lineLength, int32_t pixelSize) {
#if defined(__SSE2__)
  if (pixelSize == 4) {
    // Four pixels per compare, the fourth byte of each masked off.
    uint32_t first;
    std::memcpy(&first, pixels, 4);
    const __m128i mask = _mm_set1_epi32(0x00FFFFFF);
    const __m128i want = _mm_and_si128(_mm_set1_epi32(static_cast<int32_t>(first)), mask);
    for (int y = 0; y < kSide; ++y) {
      const __m128i* line = reinterpret_cast<const __m128i*>(Line(pixels, lineLength, y));
      const __m128i left = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(line), mask), want);
      const __m128i right = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(line + 1), mask), want);
      // A matching pixel sets four bits of the mask, so one differing pixel in either half keeps
      // it from reaching 0xFFFF.
      if (_mm_movemask_epi8(_mm_and_si128(left, right)) != 0xFFFF) return false;
    }
    return true;
  }
#endif
  // Reached for three-byte pixels, and for every pixel size when SSE2 is not compiled in.
  for (int y = 0; y < kSide; ++y) {
    const uint8_t* line = Line(pixels, lineLength, y);
    for (int x = 0; x < kSide; ++x) {
      const uint8_t* px = line + x * pixelSize;
      if (px[0] != pixels[0] || px[1] != pixels[1] || px[2] != pixels[2]) return false;
    }
  }
  return true;
}

void ConvertColourMcu(const uint8_t* pixels, int32_t lineLength, const PixelFormat& format,
                      const ColourProducts& products, float (&y)[64], float (&cb)[64], float (&cr)[64]) {
  // The map is dereferenced before the layout is examined, so levels must point at one even when
  // levelsUnchanged is set.
  const LevelMap& map = *format.levels;
  const int32_t red = format.bgr ? 2 : 0, blue = 2 - red, pixelSize = format.pixelSize;
#if defined(__SSE2__)
  (void)products;
  const __m128i byte = _mm_set1_epi32(0xFF);
  if (pixelSize == 4 && !format.bgr && format.levelsUnchanged) {
    // R,G,B,x pixels taken apart four at a time.
    for (int row = 0; row < kSide; ++row) {
      const __m128i* line = reinterpret_cast<const __m128i*>(Line(pixels, lineLength, row));
      for (int half = 0; half < 2; ++half) {
        // The two 16-byte loads cover exactly the line's eight pixels and need no alignment. For
        // row 2, half 1, k is 20, so samples 20 to 23 are written.
        const __m128i v = _mm_loadu_si128(line + half);
        const int k = kSide * row + 4 * half;
        Convert4(_mm_and_si128(v, byte), _mm_and_si128(_mm_srli_epi32(v, 8), byte),
                 _mm_and_si128(_mm_srli_epi32(v, 16), byte), y + k, cb + k, cr + k);
      }
    }
    return;
  }
  // Any other layout: the mapped channels gathered first.
  alignas(16) int32_t r[64], g[64], b[64];
  for (int row = 0; row < kSide; ++row) {
    const uint8_t* line = Line(pixels, lineLength, row);
    for (int x = 0; x < kSide; ++x) {
      const uint8_t* px = line + x * pixelSize;
      const int k = kSide * row + x;
      r[k] = map[px[red]];
      g[k] = map[px[1]];
      b[k] = map[px[blue]];
    }
  }
  for (int k = 0; k < 64; k += 4) {
    // The aligned loads rely on alignas(16) above and on k advancing by four int32 values, 16
    // bytes, each time.
    Convert4(_mm_load_si128(reinterpret_cast<const __m128i*>(r + k)),
             _mm_load_si128(reinterpret_cast<const __m128i*>(g + k)),
             _mm_load_si128(reinterpret_cast<const __m128i*>(b + k)), y + k, cb + k, cr + k);
  }
#else
  const ColourProducts& t = products;
  for (int row = 0; row < kSide; ++row) {
    const uint8_t* line = Line(pixels, lineLength, row);
    for (int x = 0; x < kSide; ++x) {
      const uint8_t* px = line + x * pixelSize;
      const int rv = map[px[red]], gv = map[px[1]], bv = map[px[blue]];
      const int k = kSide * row + x;
      y[k] = t.yr[rv] + t.yg[gv] + t.yb[bv] - 128.0f;
      cb[k] = t.cbr[rv] + t.cbg[gv] + t.cbb[bv];
      cr[k] = t.crr[rv] + t.crg[gv] + t.crb[bv];
    }
  }
#endif
}

}  // namespace chromel
