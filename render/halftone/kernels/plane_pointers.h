// The output line of every plane of a band.
#pragma once

#include <cstdint>

#include "render/halftone/kernels/kernel_types.h"

namespace dithra {

// All sixteen null, then out[2k + l] = outLines[l] + k x planeStride for
// every line l below lineCount and plane k below inkCount (4, 6, 7 or 8;
// any other count leaves all null). With one line out[2k + 1] = out[2k].
void BuildPlanePointers(uint8_t* out[2 * kPlaneCount], uint8_t* const* outLines, uint32_t planeStride,
                        uint32_t lineCount, int32_t inkCount);

}  // namespace dithra
