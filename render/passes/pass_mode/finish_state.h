// The horizontal layout of the line buffers once the mode is known: the
// start position split, the margin a line needs for the dot split and the
// plane shifts, the padding of a line record, and the dot masks.
#pragma once

namespace weftrun {

struct FvState;

// False when the start position cannot be split, the shift resolution is
// below resX, a plane shift exceeds the shift limit, or a size passes 32 bits.
bool FinishState(FvState& state);

}  // namespace weftrun
