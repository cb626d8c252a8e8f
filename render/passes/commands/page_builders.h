// The commands sent once per page or per pass around the raster data:
// resolution, plane mode, identifiers, offset, pass mark, carriage return
// and print direction. Each returns 1 when sent (or when its condition sends
// nothing); failures set pageState 7.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;

// ESC ( D with the row pitch and the horizontal step in 1/14400 inch; only
// in the extended raster form.
int32_t EmitResolutionCommand(FvState& state);
int32_t EmitPlaneModeCommand(FvState& state, int32_t m, int32_t n);
// ESC ( i with the first identifier byte.
int32_t EmitIdByteCommand(FvState& state);
// ESC ( i with the identifier's length and bytes (absorbed by the filter).
int32_t EmitIdBlockCommand(FvState& state);
// ESC ( e with the amount and the dot-size code (absorbed by the filter).
int32_t EmitOffsetCommand(FvState& state, int32_t amount);
// ESC 06 when weaveMode is 1.
int32_t EmitPassMark(FvState& state);
// 0D with flush when crAfterPlane is set.
int32_t EmitCarriageReturn(FvState& state);
// ESC U 1 (even) or 3 when directionCommand and plane shifts are both set.
int32_t EmitDirectionCommand(FvState& state, bool even);

}  // namespace weftrun
