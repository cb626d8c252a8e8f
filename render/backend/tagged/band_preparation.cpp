/*
 * Each step takes a WorkingBand and leaves one whose pixels, line length and rectangles agree
 * again, so the steps can be chained. RotateBand and GreyBand build a new picture in a GrowBuffer
 * and mark it as owned, while MirrorColumns and FlipLines change the pixels in place. The mirrors
 * cast away const, so OwnPixels has to succeed before either of them runs. A step that may fail
 * returns false before it touches its output band.
 */
#include "render/backend/tagged/band_preparation.h"

#include <algorithm>
#include <cstring>

#include "render/backend/tagged/band_image.h"

namespace chromel {
namespace {

// No band the printer takes comes near this; a larger one is refused rather
// than allocated.
constexpr uint64_t kMostBytes = uint64_t{1} << 31;

int32_t Height(const BandRect& r) { return r.bottom - r.top; }
int32_t Width(const BandRect& r) { return r.right - r.left; }

}  // namespace

// The old block is given up before the new one is requested, so an earlier pointer is dead after
// growth, and a failure leaves the buffer empty. A reused block keeps its old bytes. A request for
// 0 bytes gets a block of 1, so null still means failure.
uint8_t* GrowBuffer::Ensure(uint64_t size) {
  if (size > kMostBytes) return nullptr;
  if (block_ && size <= size_) return static_cast<uint8_t*>(block_.get());
  block_.reset();
  size_ = 0;
  block_ = GlobalBlock(static_cast<size_t>(std::max<uint64_t>(size, 1)));
  if (!block_) return nullptr;
  size_ = size;
  return static_cast<uint8_t*>(block_.get());
}

bool RotateBand(const WorkingBand& in, GrowBuffer& buffer, WorkingBand& out) {
  const int64_t h = Height(in.page);
  const int64_t w = Width(in.page);
  const BandRect& r = in.clip;
  if (h <= 0 || w <= 0) return false;
  const int64_t s = in.pixelSize;
  const int64_t lineLength = h * s;
  const uint64_t size = static_cast<uint64_t>(w) * static_cast<uint64_t>(lineLength);
  uint8_t* pixels = buffer.Ensure(size);
  if (!pixels) return false;
  // Only the clip is copied below, and a reused block still holds an earlier band, so the rest has
  // to be whitened first.
  std::memset(pixels, kWhiteSample, size);
  // The clip lies inside the band (the stage clamps it), so every read is a
  // source line of the band and every write an output line inside the block.
  for (int64_t x = r.left; x < r.right; ++x) {
    uint8_t* line = pixels + x * lineLength + (h - r.bottom) * s;
    for (int64_t j = 0; j < Height(r); ++j) {
      const uint8_t* from = in.pixels + (r.bottom - 1 - j) * static_cast<int64_t>(in.lineLength) + x * s;
      std::memcpy(line + j * s, from, static_cast<size_t>(s));
    }
  }
  out = in;
  out.pixels = pixels;
  out.size = size;
  out.lineLength = static_cast<int32_t>(lineLength);
  out.own = true;
  out.page = BandRect{0, in.page.left, static_cast<int32_t>(h), in.page.right};
  out.clip = BandRect{static_cast<int32_t>(h - r.bottom), r.left, static_cast<int32_t>(h - r.top), r.right};
  return true;
}

uint8_t GreyOf(uint8_t a, uint8_t b, uint8_t c) {
  if (a == 0 && b == 0 && c == 0) return 0;
  // The truncated shares of pure white add up to 76 + 150 + 28 = 254, so without this case white
  // paper would get a faint tint.
  if (a == kWhiteSample && b == kWhiteSample && c == kWhiteSample) return kWhiteSample;
  return static_cast<uint8_t>(a * 30 / 100 + b * 59 / 100 + c * 11 / 100);
}

bool GreyBand(const WorkingBand& in, GrowBuffer& buffer, WorkingBand& out) {
  const int64_t w = Width(in.page);
  const int64_t n = Height(in.page);
  if (w <= 0 || n <= 0 || in.pixelSize != 4) return false;
  // 10 pixels give lines of 16. Only the line length grows; the page rectangle keeps the true
  // width, so later steps leave the padding alone.
  const int64_t w8 = (w + 7) / 8 * 8;
  // A line shorter than the page width gives what it holds; the rest is white.
  const int64_t readable = std::min<int64_t>(w, in.lineLength / 4);
  const uint64_t size = static_cast<uint64_t>(w8) * static_cast<uint64_t>(n);
  uint8_t* pixels = buffer.Ensure(size);
  if (!pixels) return false;
  std::memset(pixels, kWhiteSample, size);
  for (int64_t y = 0; y < n; ++y) {
    const uint8_t* from = in.pixels + y * static_cast<int64_t>(in.lineLength);
    uint8_t* to = pixels + y * w8;
    for (int64_t x = 0; x < readable; ++x) to[x] = GreyOf(from[4 * x], from[4 * x + 1], from[4 * x + 2]);
  }
  out = in;
  out.pixels = pixels;
  out.size = size;
  out.lineLength = static_cast<int32_t>(w8);
  out.pixelSize = 1;
  out.own = true;
  return true;
}

bool OwnPixels(WorkingBand& band, GrowBuffer& buffer) {
  if (band.own) return true;
  uint8_t* pixels = buffer.Ensure(band.size);
  if (!pixels) return false;
  std::memcpy(pixels, band.pixels, static_cast<size_t>(band.size));
  band.pixels = pixels;
  band.own = true;
  return true;
}

void MirrorColumns(WorkingBand& band) {
  const int32_t s = band.pixelSize;
  const int32_t w = std::min(Width(band.page), band.lineLength / s);
  auto* pixels = const_cast<uint8_t*>(band.pixels);
  // Holds one pixel, so the pixel size must not exceed 8 bytes.
  uint8_t swap[8];
  for (int64_t y = 0; y < Height(band.page) && (y + 1) * band.lineLength <= static_cast<int64_t>(band.size); ++y) {
    uint8_t* line = pixels + y * band.lineLength;
    for (int32_t k = 0; k < w / 2; ++k) {
      uint8_t* a = line + k * s;
      uint8_t* b = line + (w - 1 - k) * s;
      std::memcpy(swap, a, s);
      std::memcpy(a, b, s);
      std::memcpy(b, swap, s);
    }
  }
  // Saved because the next line overwrites it: in 100 columns a clip of 10 to 30 becomes 70 to 90.
  const int32_t left = band.clip.left;
  band.clip.left = w - band.clip.right;
  band.clip.right = w - left;
}

void FlipLines(WorkingBand& band, int32_t pageHeight) {
  const int32_t h = Height(band.page);
  const int64_t bytes = std::min<int64_t>(static_cast<int64_t>(Width(band.page)) * band.pixelSize, band.lineLength);
  auto* pixels = const_cast<uint8_t*>(band.pixels);
  for (int64_t i = 0; i < h / 2; ++i) {
    uint8_t* a = pixels + i * band.lineLength;
    uint8_t* b = pixels + (h - 1 - i) * static_cast<int64_t>(band.lineLength);
    std::swap_ranges(a, a + bytes, b);
  }
  // On a page of 480 lines a band at 60 to 120 moves to 360 to 420. The new top needs the old
  // bottom, so it is set first.
  band.page.top = pageHeight - band.page.bottom;
  band.page.bottom = band.page.top + h;
  const int32_t top = band.clip.top;
  band.clip.top = h - band.clip.bottom;
  band.clip.bottom = h - top;
}

}  // namespace chromel
