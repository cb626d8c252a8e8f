// The ratio-0 and ratio-1 lanes kernels built for AVX2 for a band of at most
// four diffused planes: a walk of four lanes, each block's small stage
// beside the next block's medium stage in one stage of eight lanes, so that
// no lane of the stage is idle (paired_kernels.h).
#include "render/halftone/kernels/lanes/ops_avx2_four.h"
// The lane operations come first: they say how the walk is built.
#include "render/halftone/engine1/kernels/lanes/two_bit_lanes.h"
#include "render/halftone/engine1/kernels/lanes/mode0_stages.h"
#include "render/halftone/engine1/kernels/lanes/mode1_stages.h"
// The stages again on eight lanes, for the paired walk.
#include "render/halftone/kernels/lanes/ops_avx2.h"
#define DITHRA_PAIRED_WALK avx2_four
#include "render/halftone/engine1/kernels/lanes/paired_kernels.h"
