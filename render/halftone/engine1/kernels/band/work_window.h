// The first engine's line window: the zones of its work block, rebuilt from
// the page width and the margins, cut to a band, and the blend step of a
// column by the uncut zone (the zones themselves: kernels/line_window.h).
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/band/work_block.h"
#include "render/halftone/kernels/line_window.h"

namespace dithra {

// Rebuilds the work block's window from the page width and the margins.
void ResetLineWindow(HtEngine1Work& w);

// A copy of the work block's window clipped to the band from column x to
// endX, every zone of even length: 0, or 768 when x or endX lies in no zone.
uint32_t ClipLineWindow(const HtEngine1Work& w, int32_t x, LineWindow* out);

// The blend step t (0..31) of a column inside zone `zone` of the work block's
// window (not the clipped copy); the zone's length is not 0 when a column
// lies in it.
int32_t ZoneBlendStep(const HtEngine1Work& w, int32_t zone, int32_t column);

}  // namespace dithra
