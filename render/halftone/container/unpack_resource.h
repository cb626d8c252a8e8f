// The decoder of packed resources: LZ77 over a 16 KB window, literals and
// matches sent with the adaptive prefix code.
#pragma once

#include <cstdint>

#include "render/halftone/container/unpack_context.h"

namespace dithra {

// Decodes the stream `src` (srcLength bytes: the u32 byte count, then the
// bits) into dst. Bytes past srcLength read as 0; nothing outside src or dst
// is touched. The number of bytes written, or 0 on failure (fewer than 4
// input bytes, a stream announcing 0 bytes, symbol 256, an output overrun).
uint32_t UnpackResource(const uint8_t* src, uint32_t srcLength, uint8_t* dst, uint32_t dstCapacity,
                        UnpackContext* ctx);

}  // namespace dithra
