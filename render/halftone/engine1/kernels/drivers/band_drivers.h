// The first engine's band drivers: each takes the work block, which holds
// the band's arguments, and returns 0 or a result code that `Halftone`
// returns unchanged. The engine picks one per page by output depth, ratio
// code and ink count.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/band/work_block.h"

namespace dithra {

using BandDriver = uint32_t (*)(HtEngine1Work& w);

// One bit per dot (the digit after Mode is the ratio code).
uint32_t Ht1Band1BitMode0Ink4(HtEngine1Work& w);
uint32_t Ht1Band1BitMode0Ink8(HtEngine1Work& w);
uint32_t Ht1Band1BitMode2Ink4(HtEngine1Work& w);
uint32_t Ht1Band1BitMode2Ink8(HtEngine1Work& w);
// Two bits per dot.
uint32_t Ht1Band2BitMode0Ink4(HtEngine1Work& w);
uint32_t Ht1Band2BitMode0Ink8(HtEngine1Work& w);
uint32_t Ht1Band2BitMode1Ink4(HtEngine1Work& w);
uint32_t Ht1Band2BitMode1Ink8(HtEngine1Work& w);
uint32_t Ht1Band2BitMode2Ink4(HtEngine1Work& w);
uint32_t Ht1Band2BitMode2Ink8(HtEngine1Work& w);
uint32_t Ht1Band2BitMode3Ink4(HtEngine1Work& w);
uint32_t Ht1Band2BitMode3Ink8(HtEngine1Work& w);
// Six- and seven-ink sets have no driver of this family: 512.
uint32_t Ht1BandRejectInk67(HtEngine1Work& w);

}  // namespace dithra
