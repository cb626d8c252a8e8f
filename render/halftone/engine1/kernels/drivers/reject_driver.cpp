/*
 * Refuses a band at once, without touching the work block.
 */
#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t Ht1BandRejectInk67(HtEngine1Work&) { return kBadArgument; }

}  // namespace dithra
