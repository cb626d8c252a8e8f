/*
 * Halftones bands whose rows already run along the page's lines. The clip is first cut down to a
 * range of pixels and lines without the border; lines are then copied into the stage's own lines
 * and filtered there, so the caller's pixels stay unchanged. Clipping must come before the line
 * loop, because it also moves the plane pointers and shortens the line count used there.
 */
#include "render/backend/stages/band_halftone_stage.h"

#include <algorithm>
#include <cstring>

namespace chromel {

BandHalftoneStage::BandHalftoneStage(const PageStageParams& params) : HalftoneStage(params, true) {}

int32_t BandHalftoneStage::LineCount(const BandRect& band) const { return band.bottom - band.top; }

void BandHalftoneStage::MirrorBand(BandRect& clip, const BandRect& band) {
  MirrorAxis(clip.left, clip.right, band.right - band.left);
}

void BandHalftoneStage::Clip(const BandRect& clip, const BandRect& band) {
  const int32_t width = std::max(band.right - band.left, 0);
  const int32_t height = std::max(lineCount_, 0);
  const int32_t b = border_;
  int64_t x0 = clip.left, x1 = clip.right, y0 = clip.top, y1 = clip.bottom;
  if (params_.gapFill != 0) {
    x0 = 0;
    x1 = width;
    y0 = 0;
    y1 = height;
  }
  int64_t usableWidth = width;
  if (b <= 0) {
    x1 = std::min<int64_t>(x1, width);
    y1 = std::min<int64_t>(y1, height);
  } else {
    usableWidth = static_cast<int64_t>(width) - 2 * static_cast<int64_t>(b);
    // Takes the border out of the columns; PrepareLine adds it back when it reads. With b = 2 and
    // a width of 20, a clip of 5..10 becomes 3..8 and one of 0..20 becomes 0..16.
    x0 = x0 < b ? 0 : x0 - b;
    x1 = x1 < width ? x1 - b : usableWidth;
    if (band.top == 0) {
      // The page's first band carries the border lines above the page.
      y0 = y0 < b ? 0 : y0 - b;
      y1 -= b;
      // Only the stage's own copy of the pointer moves. The extra plane has to move by as many
      // lines, or its values would belong to other rows.
      pixels_.lines += static_cast<int64_t>(b) * pixels_.stride;
      if (extra_.lines != nullptr) extra_.lines += static_cast<int64_t>(b) * extra_.stride;
      lineCount_ = std::max(lineCount_ - b, 0);
    } else if (static_cast<int64_t>(band.bottom) - b > params_.imageLength) {
      // With imageLength 100, a band of 90..104 and b = 2, y1 is at most 12, so the last two lines
      // are dropped.
      y1 = std::min<int64_t>(y1, static_cast<int64_t>(params_.imageLength) - band.top + b);
      lineCount_ = static_cast<int32_t>(std::clamp<int64_t>(y1, 0, lineCount_));
    }
  }
  x1 = std::min<int64_t>(x1, params_.imageWidth);
  // Whatever the caller's coordinates, the range stays inside the band's
  // pixels and the stage's line.
  x1 = std::min({x1, usableWidth, static_cast<int64_t>(lineWidth_)});
  y1 = std::min<int64_t>(y1, lineCount_);
  SetRange(x0, x1, y0, y1);
}

int32_t BandHalftoneStage::SkipToBand(const BandRect& band) {
  return EnterBand(band.top, band.bottom);
}

HalftoneStage::PreparedLine BandHalftoneStage::PrepareLine(int32_t line, int slot) {
  const int32_t pixels = x1_ - x0_;
  const uint8_t* source = pixels_.lines + static_cast<int64_t>(line) * pixels_.stride;
  uint8_t* target = workLine(slot);
  const size_t size = static_cast<size_t>(bytesPerPixel_);
  const int32_t first = x0_ + border_;
  if (!mirrored_) {
    std::memcpy(target, source + static_cast<int64_t>(first) * bytesPerPixel_, static_cast<size_t>(pixels) * size);
  } else {
    for (int32_t i = 0; i < pixels; ++i) {
      int32_t column = first + i;
      // Works in band columns with the border included, as MirrorAxis does: with 0..10 mirrored,
      // column 3 reads column 6.
      if (column >= mirrorLo_ && column < mirrorHi_) column = mirrorLo_ + mirrorHi_ - 1 - column;
      std::memcpy(target + static_cast<size_t>(i) * size, source + static_cast<int64_t>(column) * bytesPerPixel_,
                  size);
    }
  }
  uint8_t* extraLine = nullptr;
  if (useExtra_) {
    // The library only reads the extra plane: it is handed over in place.
    extraLine = const_cast<uint8_t*>(extra_.lines + static_cast<int64_t>(line) * extra_.stride +
                                     static_cast<int64_t>(first) * extraBytes_);
  }
  return Filter(slot, pixels, extraLine);
}

int32_t BandHalftoneStage::ProcessLines(const BandRect&) {
  PositionOutput(x0_, x1_ - x0_);
  return RunBandLines(x1_ - x0_, y0_, y1_, [&](int32_t line, int slot) { return PrepareLine(line, slot); });
}

}  // namespace chromel
