// The library's nine operations behind its exports, without the calling
// convention. Each returns 1 for success and 0 for failure.
#pragma once

#include <cstdint>

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

int32_t Init2(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind, uint32_t flags,
              int32_t startX, int32_t lineBytes, int32_t printEnd, const FvEnv* env, const FvExtra* extra);
// Init2 with flags, startX and lineBytes of 16 bits and no FvExtra.
int32_t Init(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind, uint16_t flags,
             int16_t startX, int16_t lineBytes, int32_t printEnd, const FvEnv* env);
int32_t Write2(FvState* state, const FvBand* band, int32_t endOfPage, int32_t allowDrain, int32_t blank);
// Write2 with a form-0 band around `source`.
int32_t Write(FvState* state, const FvBandSource* source, int32_t endOfPage, int32_t allowDrain, int32_t blank);
// Releases the state and all it owns; null is accepted. Always 1.
int32_t End(FvState* state);
int32_t MemSize(int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind, uint32_t flags, int32_t lineBytes,
                const FvEnv* env, const FvExtra* extra, FvMemInfo* out);
// One ready-made command through the output filter; 0 without an
// environment or output procedure.
int32_t UniKolt(const FvEnv* env, int32_t type, const void* bytes, int32_t length);

}  // namespace weftrun
