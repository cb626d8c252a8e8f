// Paper advances and horizontal positions. The 16-bit movement commands
// carry at most 16383 each, so larger amounts go as several commands.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;

constexpr int32_t kMaxShortStep = 0x3FFF;
constexpr int32_t kMaxPositionValue = 0x8000000;

// ESC ( v (16-bit) in steps of at most 16383 over the whole amount; 0 sends
// nothing; a negative amount, or one that would carry paperLine past 32 bits,
// fails. paperLine grows by the amount.
int32_t EmitShortAdvance(FvState& state, int32_t lines);
// ESC ( v (32-bit); amounts of 2^27 or more go in several commands below it.
int32_t EmitLongAdvance(FvState& state, int32_t lines);
// The long form when longAdvance is set, else the short one.
int32_t EmitAdvance(FvState& state, int32_t lines);

// ESC ( $ with startX added (times 1440/resY at 1440 dpi unless
// fullResolutionX). A value outside 0..2^27-1 gives 0, page state unchanged.
int32_t EmitAbsolutePosition(FvState& state, int32_t x);
// ESC ( backslash (unit 1440) at 1440 dpi, else ESC backslash, in 16383
// steps, with startX added as for the absolute form. A negative amount gives
// 0, page state unchanged.
int32_t EmitRelativePosition(FvState& state, int32_t x);
// The absolute form when absolutePosition is set, else the relative one.
int32_t EmitPosition(FvState& state, int32_t x);

}  // namespace weftrun
