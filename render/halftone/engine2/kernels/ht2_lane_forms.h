// The lane forms of the second engine's two-bit lines: the inks of a band
// side by side, one ink a 32-bit lane of a four-lane value, giving the
// bytes, error rows and noise of the one-ink routines called ink after ink.
// The diffused inks (4 to 6 in halftone mode 1, every ratio) go in one walk,
// the medium pass of a pair in lanes and then its small pass, with a matrix
// ink in the lane left over; the other matrix inks in walks of four.
//
//   form      instruction set     files in lanes/                 walk
//   portable  none                (ht2_line_2bit_ratio*.cpp,      ink after ink
//                                 ht2_line_2bit_matrix.cpp)
//   sse41     SSE4.1              ht2_lanes_sse41.cpp             four inks a walk: mode 1 in two walks,
//   avx2      AVX2                ht2_lanes_avx2.cpp              mode 3 in two
//   avx512    AVX-512 F VL BW DQ  ht2_lanes_avx512.cpp
//
// Each form's file builds the walk (lanes/ht2_lanes_walk.h) and the rungs of
// the three ratios in lanes (lanes/ht2_lanes_ratio11.h, 21, 41) on the
// four-lane operations both engines share (render/halftone/kernels/lanes:
// ops_sse41.h, ops_avx2_four.h, ops_avx512_four.h); the sets differ only in
// the instructions the compiler may choose.
//
// Which form runs: each ratio's band driver (Ht2Band2BitRatio11, 21, 41,
// which ChooseHt2Kernel hands out) runs the form that ChosenKernelForm()
// (render/halftone/kernels/kernel_form.h) names once per process: the widest
// the processor runs, or the one DITHRA_KERNELS names (portable, sse41,
// avx2, avx512) if it runs here.
#pragma once

#include <cstdint>

#include "render/halftone/engine2/kernels/ht2_two_bit.h"

namespace dithra {

// The ink lines of one band (Ht2BandLinesRoutine) in the lanes of each set.
void Ht2BandLines2BitRatio11Sse41(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                  const Ht2InkLine* matrix, int32_t matrixCount);
void Ht2BandLines2BitRatio21Sse41(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                  const Ht2InkLine* matrix, int32_t matrixCount);
void Ht2BandLines2BitRatio41Sse41(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                  const Ht2InkLine* matrix, int32_t matrixCount);
void Ht2BandLines2BitRatio11Avx2(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                 const Ht2InkLine* matrix, int32_t matrixCount);
void Ht2BandLines2BitRatio21Avx2(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                 const Ht2InkLine* matrix, int32_t matrixCount);
void Ht2BandLines2BitRatio41Avx2(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                 const Ht2InkLine* matrix, int32_t matrixCount);
void Ht2BandLines2BitRatio11Avx512(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                   const Ht2InkLine* matrix, int32_t matrixCount);
void Ht2BandLines2BitRatio21Avx512(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                   const Ht2InkLine* matrix, int32_t matrixCount);
void Ht2BandLines2BitRatio41Avx512(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                   const Ht2InkLine* matrix, int32_t matrixCount);

}  // namespace dithra
