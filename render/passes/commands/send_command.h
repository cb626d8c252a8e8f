// What every command builder shares: format one command of the table and
// send it through the filter; a refused send marks the page (state 7).
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;

// 1 when sent (or absorbed by the filter); 0 with pageState 7 when the
// output procedure refused it or the command could not be formatted.
int32_t SendCommand(FvState& state, int32_t type, const void* params);
// Bytes that are already formatted (raster rows, ready-made commands).
int32_t SendBytes(FvState& state, int32_t type, const void* bytes, int32_t length);
// Marks the page failed (state 7) and returns 0.
int32_t FailPass(FvState& state);

}  // namespace weftrun
