// The horizontal start of the printable area split into a part the printer
// positions to (a multiple of one dot step of all passes) and a fine rest in
// bits that the line store shifts by.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;

// Sets startX and fineX from position x. keep: x is in resX dots (else in the
// position unit, resX capped at 720, converted to resY steps); align: split
// into step and rest (else startX 0, all of x fine). 0 for a bits-per-dot,
// pass count or resolution that would divide by zero, a negative x, or a
// value past 32 bits; the state is unchanged then.
int32_t SplitStartPosition(FvState& state, int32_t x, int32_t passes, bool keep, bool align);

}  // namespace weftrun
