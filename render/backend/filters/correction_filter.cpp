/*
 * Passes a raster line through a colour kernel and then a virtual layout step. The kernel goes
 * first because it needs whole pixels at the incoming spacing, which a derived layout may collapse
 * to single bytes. Both steps share the one buffer.
 */
#include "render/backend/filters/correction_filter.h"

namespace chromel {
namespace {

bool LayoutOfColourType(int32_t colourType, PixelLayout& layout) {
  switch (colourType) {
    case 1:
    case 2:
      layout = PixelLayout::kThreeBytes;
      return true;
    case 3:
    case 4:
    case 7:
      layout = PixelLayout::kFourBytes;
      return true;
    default:
      return false;
  }
}

}  // namespace

CorrectionFilter::CorrectionFilter(int32_t strength, int32_t colourType)
    : strength_(strength), correctable_(false), layout_(PixelLayout::kThreeBytes) {
  correctable_ = LayoutOfColourType(colourType, layout_);
}

CorrectionFilter::CorrectionFilter(int32_t strength, PixelLayout layout)
    : strength_(strength), correctable_(true), layout_(layout) {}

void CorrectionFilter::Apply(uint8_t* line, uint32_t count, uint8_t* plane) {
  if (!line) return;
  // Strengths 1 and 2 double as the kernel enum's values, so the cast is direct; 0 or 3 goes
  // straight to the layout step.
  if (correctable_ && (strength_ == 1 || strength_ == 2)) {
    // A count of 0 makes the kernel refuse; the line then stays as it was.
    (void)RunCorrectionKernel(static_cast<CorrectionKernel>(strength_), layout_, line, line, count);
  }
  ChangeLayout(line, count, plane);
}

void CorrectionFilter::ChangeLayout(uint8_t*, uint32_t, uint8_t*) {}

}  // namespace chromel
