#include "render/backend/stages/double_buffer_halftone_stage.h"

#include <algorithm>
#include <cstring>

#include "render/backend/stages/line_layout.h"

namespace chromel {

DoubleBufferHalftoneStage::DoubleBufferHalftoneStage(const PageStageParams& params)
    : HalftoneStage(params, true) {}

int32_t DoubleBufferHalftoneStage::LineCount(const BandRect& band) const { return band.right - band.left; }

void DoubleBufferHalftoneStage::MirrorBand(BandRect& clip, const BandRect& band) {
  // Lines are swapped top for bottom.
  MirrorAxis(clip.top, clip.bottom, std::max(band.bottom - band.top, 0));
}

void DoubleBufferHalftoneStage::Clip(const BandRect& clip, const BandRect& band) {
  // The border is not cut here: a turned band's border runs along its
  // lines, which become the page's columns.
  const int64_t width = std::max(band.right - band.left, 0);
  const int64_t height = std::max(band.bottom - band.top, 0);
  int64_t x0 = clip.left, x1 = clip.right, y0 = clip.top, y1 = clip.bottom;
  if (params_.gapFill != 0) {
    x0 = 0;
    x1 = width;
    y0 = 0;
    y1 = height;
  }
  x1 = std::min(x1, width);
  y1 = std::min(y1, height);
  // Band line y lands on page column bottom - 1 - y: lines that would land
  // beyond the image width are left out.
  if (band.bottom > params_.imageWidth) y0 = std::max<int64_t>(y0, static_cast<int64_t>(band.bottom) - params_.imageWidth);
  // Nor may a line land left of the page or beyond the stage's line.
  y1 = std::min<int64_t>(y1, std::max(band.bottom, 0));
  y0 = std::max<int64_t>(y0, static_cast<int64_t>(band.bottom) - lineWidth_);
  SetRange(x0, x1, y0, y1);
  bandWidth_ = static_cast<int32_t>(width);
  lineCount_ = bandWidth_;
}

int32_t DoubleBufferHalftoneStage::SkipToBand(const BandRect& band) {
  return EnterBand(band.left, band.right);
}

HalftoneStage::PreparedLine DoubleBufferHalftoneStage::PrepareColumn(int32_t column, int slot) {
  const int32_t pixels = y1_ - y0_;
  const size_t size = static_cast<size_t>(bytesPerPixel_);
  uint8_t* target = workLine(slot);
  uint8_t* extraTarget = useExtra_ ? workExtra(slot) : nullptr;
  for (int32_t j = 0; j < pixels; ++j) {
    int32_t line = y1_ - 1 - j;
    if (mirrored_ && line >= mirrorLo_ && line < mirrorHi_) line = mirrorLo_ + mirrorHi_ - 1 - line;
    const uint8_t* source = pixels_.lines + static_cast<int64_t>(line) * pixels_.stride;
    std::memcpy(target + static_cast<size_t>(j) * size, source + static_cast<int64_t>(column) * bytesPerPixel_, size);
    if (extraTarget != nullptr) {
      extraTarget[j] = extra_.lines[static_cast<int64_t>(line) * extra_.stride + static_cast<int64_t>(column) * extraBytes_];
    }
  }
  uint8_t* end = target + static_cast<size_t>(pixels) * size;
  if (!ClearLine(params_.colourType, end, nullptr, 1)) std::memset(end, 0, size);
  if (extraTarget != nullptr) extraTarget[pixels] = 0;
  return Filter(slot, pixels, extraTarget);
}

int32_t DoubleBufferHalftoneStage::ProcessLines(const BandRect& band) {
  PositionOutput(band.bottom - y1_, y1_ - y0_);
  return RunBandLines(y1_ - y0_, x0_, x1_, [&](int32_t column, int slot) { return PrepareColumn(column, slot); });
}

}  // namespace chromel
