// Drivers whose kernels this build does not have yet: each refuses the band
// as an engine that cannot halftone it. Each line goes when its kernel lands.
#include "render/halftone/kernels/band_drivers.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t Ht1Band2BitMode2Ink4(HtEngine1Work&) { return kBadData; }
uint32_t Ht1Band2BitMode2Ink8(HtEngine1Work&) { return kBadData; }
uint32_t Ht1Band2BitMode3Ink4(HtEngine1Work&) { return kBadData; }
uint32_t Ht1Band2BitMode3Ink8(HtEngine1Work&) { return kBadData; }

}  // namespace dithra
