// Error-line housekeeping between bands: a break in the line sequence
// starts from zero error, and every sixteenth line of a run drops the error
// spread beyond the band.
#pragma once

#include "render/halftone/engine1/kernels/band/work_block.h"

namespace dithra {

// Four-ink bands: lines 0..7 (a break still clears all sixteen).
void ResetErrorLines4(HtEngine1Work& w);
// Eight-ink bands: lines 0..15.
void ResetErrorLines8(HtEngine1Work& w);

}  // namespace dithra
