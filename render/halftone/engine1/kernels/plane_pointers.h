// The band's input line pair and the output line of every plane.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/work_block.h"

namespace dithra {

// out[0] = input line 0; out[1] = input line 1 with two lines, else line 0 again.
void SelectInputLines(uint8_t* out[2], const HtEngine1Work& w);

// All sixteen null, then out[2k + l] = outLines[l] + k x planeStride for
// every line l below lineCount and plane k below inkCount (4, 6, 7 or 8;
// any other count leaves all null). With one line out[2k + 1] = out[2k].
void BuildPlanePointers(uint8_t* out[2 * kPlaneCount], uint8_t* const* outLines, uint32_t planeStride,
                        uint32_t lineCount, int32_t inkCount);

}  // namespace dithra
