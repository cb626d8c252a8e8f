// The procedure through which the pass library hands back every command and
// raster block it formats: the bytes go to the job's OutputBuffer, and the
// carriage return that ends a page (flush 1) sends the buffer on.
#pragma once

#include <cstdint>

#include "render/backend/records/callback_convention.h"

namespace chromel {

// `context` is the job's OutputBuffer. 1 when the bytes were taken, 0 when
// they could not be written (or make no sense: null bytes, a negative
// length). Nothing is thrown back into the pass library.
int32_t CHROMEL_WINAPI PassOutputSink(const void* bytes, int32_t length, int32_t flush, void* context);

}  // namespace chromel
