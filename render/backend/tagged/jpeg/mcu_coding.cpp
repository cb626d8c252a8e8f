// The row drivers' work on one MCU: edge fills, the uniform shortcuts, colour
// conversion, transform, quantisation and coding, and the white padding MCUs.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/backend/tagged/jpeg/colour_convert.h"
#include "render/backend/tagged/jpeg/encoder_tables.h"
#include "render/backend/tagged/jpeg/forward_dct.h"
#include "render/backend/tagged/jpeg/jpeg_encoder.h"

namespace chromel {
namespace {

// The cast drops the fraction toward zero, so half is added with the value's own sign: 2.5 becomes
// 3 and -2.5 becomes -3.
int32_t RoundHalfAway(float v) { return static_cast<int32_t>(v >= 0.0f ? v + 0.5f : v - 0.5f); }

}  // namespace

// Numbers from mcusPerRow_ on are padding; the rest hold image pixels. Blocks are coded against
// their component's predictor, so a row's MCUs must come in order, left to right.
void JpegEncoder::CodeMcu(int32_t mcu) {
  if (mcu >= mcusPerRow_) {
    CodePaddingMcu();
    return;
  }
  if (components_ == 1) {
    CodeGreyBlock(mcu);
    return;
  }
  // Only the last MCU of a row can be narrower: a width of 37 leaves it 37 % 8 = 5 columns.
  const bool wholeWidth = mcu < mcusPerRow_ - 1 || width_ % kMcuSize == 0;
  const uint8_t* first = rowStart_ + static_cast<size_t>(mcu) * kMcuSize * static_cast<size_t>(pixelSize_);
  if (wholeWidth && rowLines_ == kMcuSize) {
    CodeColourMcu(first, lineLength_);
    return;
  }
  // An edge MCU: the pixels that exist, black everywhere else.
  uint8_t buffer[kMcuSize * kMcuSize * 4] = {};
  const int32_t stride = kMcuSize * pixelSize_;
  const int32_t columns = wholeWidth ? kMcuSize : width_ % kMcuSize;
  for (int32_t y = 0; y < rowLines_; ++y) {
    // Bytes past the last column are not this MCU's pixels and stay out. At width 12 with 3-byte
    // pixels, each 24-byte buffer line takes 12 bytes and keeps 12 zeros, which still pass through
    // the level map.
    std::memcpy(buffer + y * stride, first + static_cast<size_t>(y) * static_cast<size_t>(lineLength_),
                static_cast<size_t>(columns * pixelSize_));
  }
  CodeColourMcu(buffer, stride);
}

void JpegEncoder::ReadRgb(const uint8_t* pixel, int& r, int& g, int& b) const {
  const LevelMap& map = tables_->levels;
  r = map[pixel[bgr_ ? 2 : 0]];
  g = map[pixel[1]];
  b = map[pixel[bgr_ ? 0 : 2]];
}

void JpegEncoder::CodeColourMcu(const uint8_t* pixels, int32_t lineLength) {
  if (McuIsUniform(pixels, lineLength, pixelSize_)) {
    CodeUniformColourMcu(pixels);
    return;
  }
  const PixelFormat format{pixelSize_, bgr_, &tables_->levels, tables_->levelsUnchanged};
  float yBlock[64];
  float cbBlock[64];
  float crBlock[64];
  tables_->convertColour(pixels, lineLength, format, *tables_->products, yBlock, cbBlock, crBlock);
  // One array serves all three blocks, so each must be encoded before the next transform
  // overwrites it. Each block also needs its own component's coder, which holds that component's
  // predictor.
  int32_t coefficients[64];
  const uint64_t yNonZero = tables_->transform(yBlock, tables_->lumaDivisors, coefficients);
  EncodeBlock(out_, coders_[0], coefficients, yNonZero);
  const uint64_t cbNonZero = tables_->transform(cbBlock, tables_->chromaDivisors, coefficients);
  EncodeBlock(out_, coders_[1], coefficients, cbNonZero);
  const uint64_t crNonZero = tables_->transform(crBlock, tables_->chromaDivisors, coefficients);
  EncodeBlock(out_, coders_[2], coefficients, crNonZero);
}

void JpegEncoder::CodeUniformColourMcu(const uint8_t* pixel) {
  // Every sample equal: the block's DC is 64 times the sample in DCT units and
  // no AC coefficient is non-zero, so no transform is needed.
  const ColourProducts& t = *tables_->products;
  int r, g, b;
  ReadRgb(pixel, r, g, b);
  // These are the sums the full conversion forms per pixel; only luma needs the shift by 128. The
  // DC factor is already in recip[0]: quantiser 1 and factor 16 make it 16 / 8 = 2, so a luma of
  // 255 gives 127 * 64 * 2 = 16256.
  const float luma = ((t.yr[r] + t.yg[g] + t.yb[b] - 128.0f) * 64.0f) * tables_->lumaDivisors.recip[0];
  const float cb = ((t.cbr[r] + t.cbg[g] + t.cbb[b]) * 64.0f) * tables_->chromaDivisors.recip[0];
  const float cr = ((t.crr[r] + t.crg[g] + t.crb[b]) * 64.0f) * tables_->chromaDivisors.recip[0];
  const int32_t dc = RoundHalfAway(luma);
  EncodeDcOnlyBlock(out_, coders_[0], dc);
  EncodeDcOnlyBlock(out_, coders_[1], RoundHalfAway(cb));
  EncodeDcOnlyBlock(out_, coders_[2], RoundHalfAway(cr));
}

// Grey samples bypass the level map, and only a pixel's first byte counts. Whole uniform blocks
// skip the transform.
void JpegEncoder::CodeGreyBlock(int32_t mcu) {
  const bool wholeWidth = mcu < mcusPerRow_ - 1 || width_ % kMcuSize == 0;
  const bool whole = wholeWidth && rowLines_ == kMcuSize;
  const int32_t columns = wholeWidth ? kMcuSize : width_ % kMcuSize;
  const uint8_t* first = rowStart_ + static_cast<size_t>(mcu) * kMcuSize * static_cast<size_t>(pixelSize_);

  float block[64];
#if defined(__SSE2__)
  // Eight bytes are loaded per line, so the block must have all its lines and columns, with the
  // samples side by side.
  if (whole && pixelSize_ == 1) {
    // A line of the block per vector; the same samples and floats as below.
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(128);
    __m128i rows[kMcuSize];
    for (int y = 0; y < kMcuSize; ++y) {
      const uint8_t* line = first + static_cast<size_t>(y) * static_cast<size_t>(lineLength_);
      rows[y] = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line)), zero), bias);
    }
    const __m128i firstSample = _mm_set1_epi16(static_cast<int16_t>(first[0] - 128));
    __m128i same = _mm_cmpeq_epi16(rows[0], firstSample);
    // A lane stays all ones only while its column matches the first sample in every line, so a
    // mask of 0xFFFF means all 64 samples match.
    for (int y = 1; y < kMcuSize; ++y) same = _mm_and_si128(same, _mm_cmpeq_epi16(rows[y], firstSample));
    if (_mm_movemask_epi8(same) == 0xFFFF) {
      CodeUniformGreyBlock(first[0] - 128);
      return;
    }
    for (int y = 0; y < kMcuSize; ++y) {
      // Each sample widened with its sign to 32 bits, then to a float.
      const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(rows[y], rows[y]), 16);
      // Interleaving a sample with itself puts a copy in the upper 16 bits, and the arithmetic
      // shift brings it down with its sign: 0xFFFDFFFD becomes 0xFFFFFFFD, still -3.
      const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(rows[y], rows[y]), 16);
      _mm_storeu_ps(block + 8 * y, _mm_cvtepi32_ps(low));
      _mm_storeu_ps(block + 8 * y + 4, _mm_cvtepi32_ps(high));
    }
    CodeGreySamples(block);
    return;
  }
#endif
  // Samples less 128; what lies outside the image stays 0 (mid-grey).
  int16_t samples[64] = {};
  for (int32_t y = 0; y < rowLines_; ++y) {
    const uint8_t* line = first + static_cast<size_t>(y) * static_cast<size_t>(lineLength_);
    for (int32_t x = 0; x < columns; ++x) samples[8 * y + x] = static_cast<int16_t>(line[x * pixelSize_] - 128);
  }

  if (whole && std::all_of(samples + 1, samples + 64, [&](int16_t s) { return s == samples[0]; })) {
    CodeUniformGreyBlock(samples[0]);
    return;
  }
  for (int k = 0; k < 64; ++k) block[k] = samples[k];
  CodeGreySamples(block);
}

void JpegEncoder::CodeUniformGreyBlock(int32_t sample) {
  // Every sample equal: the DC is 8 times the sample in quantised units,
  // rounded half away from zero, and no AC coefficient is non-zero.
  const int32_t q0 = tables_->lumaQ0;
  int32_t dc = 0;
  // Division truncates toward zero, so half a step is added with the sample's sign: with q0 = 16,
  // samples 3 and -3 give 32 / 16 = 2 and -32 / 16 = -2.
  if (sample > 0) dc = (8 * sample + q0 / 2) / q0;
  if (sample < 0) dc = (8 * sample - q0 / 2) / q0;
  // The factor comes after the rounding, so the coded DC is a multiple of dcFactor.
  EncodeDcOnlyBlock(out_, coders_[0], dc * tables_->dcFactor);
}

void JpegEncoder::CodeGreySamples(float (&block)[64]) {
  int32_t coefficients[64];
  const uint64_t nonZero = tables_->transform(block, tables_->lumaDivisors, coefficients);
  EncodeBlock(out_, coders_[0], coefficients, nonZero);
}

void JpegEncoder::CodePaddingMcu() {
  // Blocks are coded as differences from the predictor, so the first padding MCU codes the step to
  // white and those after it a difference of 0.
  const int32_t* dc = tables_->paddingDc;
  if (components_ == 1) {
    EncodeDcOnlyBlock(out_, coders_[0], dc[0]);
    return;
  }
  EncodeDcOnlyBlock(out_, coders_[0], dc[0]);
  EncodeDcOnlyBlock(out_, coders_[1], dc[1]);
  EncodeDcOnlyBlock(out_, coders_[2], dc[2]);
}

}  // namespace chromel
