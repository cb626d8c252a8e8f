// The lane forms of the second engine's two-bit diffusion (inks 4 to 6 of
// halftone mode 1, every ratio): the diffused inks of a band side by side,
// one ink a 32-bit lane of a four-lane value, giving the bytes, error rows
// and noise of the one-ink routines called ink after ink.
//
//   form      instruction set     files in lanes/                 walk
//   portable  none                (ht2_line_2bit_ratio*.cpp)      ink after ink
//   sse41     SSE4.1              ht2_lanes_sse41.cpp             the three inks in one walk, the medium
//   avx2      AVX2                ht2_lanes_avx2.cpp              pass of a pair in lanes, then its
//   avx512    AVX-512 F VL BW DQ  ht2_lanes_avx512.cpp            small pass
//
// Each form's file builds ht2_lanes_walk.h (the walk and the rungs of the
// three ratios in lanes) for its instruction set; the sets differ only in
// the instructions the compiler may choose.
//
// Which form runs: ChooseHt2Kernel (ht2_dispatch.cpp) takes the band driver
// of the form that ChosenKernelForm() (render/halftone/kernels/kernel_form.h)
// names once per process: the widest the processor runs, or the one
// DITHRA_KERNELS names (portable, sse41, avx2, avx512) if it runs here.
// The matrix inks take the same plain routine in every form.
#pragma once

#include <cstdint>

#include "render/halftone/engine2/kernels/ht2_two_bit.h"

namespace dithra {

// At most three lines, the diffused inks of one band in the order their
// routines would draw their noise.
void Ht2Lines2BitRatio11Sse41(HtEngine2& e, const Ht2InkLine* lines, int32_t count);
void Ht2Lines2BitRatio21Sse41(HtEngine2& e, const Ht2InkLine* lines, int32_t count);
void Ht2Lines2BitRatio41Sse41(HtEngine2& e, const Ht2InkLine* lines, int32_t count);
void Ht2Lines2BitRatio11Avx2(HtEngine2& e, const Ht2InkLine* lines, int32_t count);
void Ht2Lines2BitRatio21Avx2(HtEngine2& e, const Ht2InkLine* lines, int32_t count);
void Ht2Lines2BitRatio41Avx2(HtEngine2& e, const Ht2InkLine* lines, int32_t count);
void Ht2Lines2BitRatio11Avx512(HtEngine2& e, const Ht2InkLine* lines, int32_t count);
void Ht2Lines2BitRatio21Avx512(HtEngine2& e, const Ht2InkLine* lines, int32_t count);
void Ht2Lines2BitRatio41Avx512(HtEngine2& e, const Ht2InkLine* lines, int32_t count);

}  // namespace dithra
