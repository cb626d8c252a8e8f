// The adaptive prefix code of packed resources. The producer and the decoder
// rebuild the code from the same counts in the same way, so every step here
// is fixed: a different but equally good code would misread the stream.
#pragma once

#include <cstdint>

#include "render/halftone/container/unpack_context.h"

namespace dithra {

// Rebuilds the decode table and code lengths of the first `symbolCount`
// symbols (2..392) from ctx->count, then resets every count to 1 and the
// total to symbolCount.
void BuildHuffmanCode(int32_t symbolCount, UnpackContext* ctx);

}  // namespace dithra
