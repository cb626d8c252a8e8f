// Turns a type-2000 resource into the bytes a stage handler reads: packed
// containers are unpacked (and colour tables re-laid out); anything else is
// handed on as it is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/container/unpack_context.h"

namespace dithra {

// `resource` holds `size` bytes; nothing past them is read. On success *data
// and *dataSize describe the bytes to hand on (the context's output buffer,
// valid until the context is released, or the resource itself). Results: 0;
// -200 for null arguments or a damaged container; -300 for a damaged colour
// table; 257..260 for memory failures.
uint32_t ReadContainer(UnpackContext* ctx, const uint8_t* resource, size_t size, const uint8_t** data,
                       size_t* dataSize);

}  // namespace dithra
