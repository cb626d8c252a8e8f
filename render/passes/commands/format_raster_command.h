// The KOLT command table: the bytes of each of the 24 command types from its
// parameter record, and the general formatter that checks the command form
// (plain or extended raster) and sends the result through the filter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/passes/commands/command_types.h"

namespace weftrun {

struct FvState;

constexpr size_t kCommandBufferBytes = 128;

// Writes the bytes of `type` from `params` (a plain byte array read from its
// first byte, or the records of command_types.h for types 17 and 23) into
// `out`; returns their length, or -1 for type 2 and 3 (no bytes of their own),
// an unknown type, or a type-23 length above 122.
int32_t FormatCommandBytes(int32_t type, const void* params, uint8_t (&out)[kCommandBufferBytes]);

// 0 for types outside 0..23 and type 2, for types 0, 1 and 4 while the state
// uses the extended raster form and types 16 and 17 while it does not;
// otherwise formats the command and returns the filter's result. Type 3 sends
// the bytes its record points to. Leaves the state unchanged.
int32_t FormatRasterCommand(const FvState& state, int32_t type, const void* params);

}  // namespace weftrun
