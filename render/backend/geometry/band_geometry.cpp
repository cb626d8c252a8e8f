#include "render/backend/geometry/band_geometry.h"

#include <cstdint>
#include <cstring>

#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

// Two output resolutions have no integer ratio to their image resolution:
// 720 over 270 and over 540 scale by 8/3 and 4/3 (numerator in the high byte).
constexpr int32_t kRatio8To3 = 0x803;
constexpr int32_t kRatio4To3 = 0x403;
// Integer ratios are coded as ratio - 1, below the fraction codes.
constexpr int32_t kMaxIntegerRatio = 256;

}  // namespace

BandGeometry::BandGeometry(int32_t inkCount, int32_t bitsPerDot, int32_t originX, int32_t width, Resolution image,
                           Resolution output, int32_t linePairs, bool allocate)
    : image_(image),
      output_(output),
      inkCount_(inkCount),
      bitsPerDot_(bitsPerDot),
      originX_(originX),
      width_(width),
      linePairs_(linePairs) {
  // Every size below divides by a resolution or multiplies by these counts.
  if (inkCount <= 0 || bitsPerDot <= 0 || width <= 0 || linePairs <= 0 || image.x <= 0 || image.y <= 0 ||
      output.x <= 0 || output.y <= 0) {
    ThrowText(kIllegalParameterException);
  }
  // On the raster path (the one with a buffer) a negative origin would put
  // the first dot before the buffer; the tagged path only sends the origin
  // to the printer, which takes it signed.
  if (allocate && originX < 0) ThrowText(kIllegalParameterException);

  if (image.x == 270 && output.x == 720) {
    ratioCode_ = kRatio8To3;
  } else if (image.x == 540 && output.x == 720) {
    ratioCode_ = kRatio4To3;
  } else {
    int32_t larger = image.x > output.x ? image.x : output.x;
    int32_t smaller = image.x > output.x ? output.x : image.x;
    ratio_ = larger / smaller;
    // From 257 on the code would read as one of the fractions above (and
    // 257 as a fraction over 0); no printer is that far from its image.
    if (ratio_ > kMaxIntegerRatio) ThrowText(kIllegalParameterException);
    ratioCode_ = output.x >= image.x ? ratio_ - 1 : -(ratio_ - 1);
  }
  verticalMultiple_ = output.y / image.y;

  // Sizes in 64 bits, each bounded before the next product: the
  // description's values are the caller's. With resolutions and counts below
  // 2^31 no product here can overflow.
  int64_t scaledOrigin = ScaleX(originX, false);
  int64_t scaledWidth = ScaleX(width, true);
  if (scaledOrigin > INT32_MAX || scaledOrigin < INT32_MIN || scaledWidth <= 0 || scaledWidth > kMaxBufferBytes * 8) {
    ThrowText(kIllegalParameterException);
  }
  // The line starts at the scaled origin rounded down to a multiple of 8,
  // also for a negative origin (tagged path), so the first pixel is 0 to 7.
  int64_t firstPixel = ((scaledOrigin % 8) + 8) % 8;
  int64_t pixelsPerLine = scaledWidth + firstPixel;
  int64_t bitsPerLine = bitsPerDot * pixelsPerLine;
  int64_t bytesPerLine = (bitsPerLine + 7) / 8;
  if (bytesPerLine > kMaxBufferBytes || bytesPerLine * inkCount > kMaxBufferBytes ||
      bytesPerLine * inkCount * linePairs > kMaxBufferBytes) {
    ThrowText(kIllegalParameterException);
  }
  int64_t bufferBytes = bytesPerLine * inkCount * linePairs;

  scaledOriginX_ = static_cast<int32_t>(scaledOrigin);
  scaledWidth_ = static_cast<int32_t>(scaledWidth);
  firstPixel_ = static_cast<int32_t>(firstPixel);
  pixelsPerLine_ = static_cast<int32_t>(pixelsPerLine);
  bitOffset_ = static_cast<int32_t>(bitsPerDot * firstPixel);
  bitsPerLine_ = static_cast<int32_t>(bitsPerLine);
  bytesPerLine_ = static_cast<int32_t>(bytesPerLine);
  padBits_ = static_cast<int32_t>(bytesPerLine * 8 - bitsPerLine);
  lineBytes_ = static_cast<int32_t>(bytesPerLine * inkCount);
  bufferSize_ = static_cast<size_t>(bufferBytes);

  if (allocate) {
    buffer_ = GlobalBlock(bufferSize_);
    if (!buffer_) ThrowText(kMemoryAllocationException);
  }
}

int64_t BandGeometry::ScaleX(int64_t a, bool roundUp) const {
  if (ratioCode_ >= 256) return a * (ratioCode_ / 256) / (ratioCode_ % 256);
  if (ratioCode_ >= 0) return a * ratio_;
  return (roundUp ? a + 1 : a) / ratio_;
}

int64_t BandGeometry::ScaleY(int64_t a) const { return a * verticalMultiple_; }

void BandGeometry::ClearBuffer() {
  if (buffer_) std::memset(buffer_.get(), 0, bufferSize_);
}

}  // namespace chromel
