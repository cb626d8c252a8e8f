// The two small state exports: options a caller may change after FvInit2,
// and values it may read back.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;

// 0: option0 = (value != 0). 1: a new horizontal start (only while the start
// is aligned and lines are not mirrored). 2: lines below `value` are stored
// blank. 3: the line width in dots, as a byte limit (0 when it exceeds the
// state's line bytes; kept either way). Other options and a null state: 0.
int32_t SetOption(FvState* state, int32_t option, int32_t value);

// Writes the value of `type` (0 top offset, 1 bottom offset, 3 first id byte,
// 4 dot-size code: 16 bits; 2 the saved print end: 32 bits) to out. 0 for a
// null state or out, an unknown type, or a size below the value's width,
// with nothing written.
int32_t GetValue(const FvState* state, int32_t type, void* out, int32_t size);

}  // namespace weftrun
