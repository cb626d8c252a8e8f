// The lane operations of the two-bit lanes kernels with AVX2 on 128-bit
// values: four 32-bit lanes a register, with AVX2's gathers and shifts by
// lane. The walk of a band of at most four diffused planes is built on
// them, around a stage of eight lanes that runs both passes at once
// (paired_walk.h, lanes_avx2_four.cpp). Include it
// (instead of another lane operations header) before two_bit_lanes.h.
#pragma once

#undef DITHRA_LANES_ISA
#undef LANES_FN
#define DITHRA_LANES_ISA avx2_four
#define LANES_FN __attribute__((target("avx2")))
#include "render/halftone/kernels/lanes/lane_builds.h"
#define DITHRA_LANES_XMM_AVX2
#define DITHRA_LANES_XMM_VALUE_MASKS
#include "render/halftone/kernels/lanes/ops_xmm.h"

#include "render/halftone/kernels/lanes/masks_as_values.h"
