// How the caller's image resolution relates to the print resolution, and the
// buffer into which the halftone library writes one pair of dot lines for
// every ink.
//
// Buffer layout: for ink k (in the pass library's ink order) line 0 of the
// pair starts at k x 2 x bytesPerLine, line 1 at that plus bytesPerLine.
// A line starts on a byte boundary at output dot (scaled originX rounded
// down to 8); the image's first dot lies bitOffset bits into it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/backend/output/global_block.h"

namespace chromel {

struct Resolution {
  int32_t x = 0;
  int32_t y = 0;
};

class BandGeometry {
 public:
  // The largest band buffer a job may ask for. The widest real case, ten
  // inks of 2-bit dots at 5760 dpi across 64 inches, needs about 1.8 MB;
  // anything far beyond that comes from a broken description.
  static constexpr int64_t kMaxBufferBytes = 64 * 1024 * 1024;

  // Throws "Illegal Parameter Exception" when inkCount, bitsPerDot, width,
  // linePairs or a resolution is not above 0, when originX is negative and
  // the buffer is wanted (the raster path), or when the buffer would exceed
  // kMaxBufferBytes; "Memory Allocation Exception" when the wanted buffer
  // cannot be allocated.
  BandGeometry(int32_t inkCount, int32_t bitsPerDot, int32_t originX, int32_t width, Resolution image,
               Resolution output, int32_t linePairs, bool allocate);
  BandGeometry(const BandGeometry&) = delete;
  BandGeometry& operator=(const BandGeometry&) = delete;
  ~BandGeometry() = default;

  // A horizontal length in image dots as output dots; `roundUp` only matters
  // when the output is coarser than the image.
  int64_t ScaleX(int64_t a, bool roundUp) const;
  // A vertical length in image lines as output lines.
  int64_t ScaleY(int64_t a) const;
  // Zeroes the whole buffer (nothing without one).
  void ClearBuffer();

  Resolution image() const { return image_; }
  Resolution output() const { return output_; }
  int32_t inkCount() const { return inkCount_; }
  int32_t bitsPerDot() const { return bitsPerDot_; }
  int32_t originX() const { return originX_; }
  int32_t width() const { return width_; }
  int32_t linePairs() const { return linePairs_; }
  int32_t ratioCode() const { return ratioCode_; }
  int32_t ratio() const { return ratio_; }
  int32_t verticalMultiple() const { return verticalMultiple_; }
  int32_t scaledOriginX() const { return scaledOriginX_; }
  int32_t scaledWidth() const { return scaledWidth_; }
  int32_t firstPixel() const { return firstPixel_; }
  int32_t pixelsPerLine() const { return pixelsPerLine_; }
  int32_t bitOffset() const { return bitOffset_; }
  int32_t bitsPerLine() const { return bitsPerLine_; }
  int32_t bytesPerLine() const { return bytesPerLine_; }
  int32_t padBits() const { return padBits_; }
  int32_t lineBytes() const { return lineBytes_; }
  size_t bufferSize() const { return bufferSize_; }
  // Null when the buffer was not wanted.
  uint8_t* buffer() const { return static_cast<uint8_t*>(buffer_.get()); }

 private:
  Resolution image_;
  Resolution output_;
  int32_t inkCount_;
  int32_t bitsPerDot_;
  int32_t originX_;
  int32_t width_;
  int32_t linePairs_;
  int32_t ratioCode_ = 0;
  int32_t ratio_ = 0;
  int32_t verticalMultiple_ = 0;
  int32_t scaledOriginX_ = 0;
  int32_t scaledWidth_ = 0;
  int32_t firstPixel_ = 0;
  int32_t pixelsPerLine_ = 0;
  int32_t bitOffset_ = 0;
  int32_t bitsPerLine_ = 0;
  int32_t bytesPerLine_ = 0;
  int32_t padBits_ = 0;
  int32_t lineBytes_ = 0;
  size_t bufferSize_ = 0;
  GlobalBlock buffer_;
};

}  // namespace chromel
