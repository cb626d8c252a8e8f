// The commands of one pass: page set-up on the first pass, the plane-mode
// command per interleave cycle, the paper feed and direction, and for each
// plane its colour, position, raster header and rows.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;

int32_t EmitPass(FvState& state);
int32_t EmitPassPlanes(FvState& state);
int32_t EmitPlaneModeForCycle(FvState& state);
int32_t EmitPlaneRows(FvState& state, int32_t plane);
int32_t EmitPlaneRow(FvState& state, int32_t plane, int32_t rowIndex);
// The position of the pass's dot class within its position unit.
int32_t PassPositionShift(const FvState& state, int32_t x);
// The rows of the pass marked printed in their lines.
void MarkPassPrinted(FvState& state);

}  // namespace weftrun
