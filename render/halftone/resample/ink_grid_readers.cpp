/*
 * Forwards each step of the ink-grid interface to the free function of the same name and hands its
 * result code back unchanged; the class holds no state.
 */
#include "render/halftone/resample/ink_grid_readers.h"

#include "render/halftone/resample/ink_grid_interpolation.h"
#include "render/halftone/resample/kind2_table.h"
#include "render/halftone/resample/resample_ink_grid.h"

namespace dithra {

// The namespace qualifier is needed: inside the class the bare name finds this method, which would
// call itself without end.
uint32_t InkGridReaders::AdjustKind2Table(LutSeparation& s) { return dithra::AdjustKind2Table(s); }

uint32_t InkGridReaders::ResampleInkGrid(LutSeparation& s) { return dithra::ResampleInkGrid(s); }

uint32_t InkGridReaders::InterpolateInkGrid(const LutSeparation& s, uint32_t count, const uint8_t* pixels,
                                            uint8_t* out) {
  return dithra::InterpolateInkGrid(s, count, pixels, out);
}

uint32_t InkGridReaders::InterpolateInkGrid4(const HtParamRecord& r, int32_t red, int32_t green, int32_t blue,
                                             int32_t w, uint8_t* out) {
  return dithra::InterpolateInkGrid4(r, red, green, blue, w, out);
}

}  // namespace dithra
