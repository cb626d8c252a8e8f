// Construction and destruction of an instance, in their fixed orders.
#pragma once

#include <cstdint>

#include "render/halftone/library/instance.h"
#include "render/halftone/support/records.h"

namespace dithra {

// Builds separation 1 (and 2 when dualFlag is 1), then the engine, and runs
// every chain. On success *out is the instance; on failure everything built
// is destroyed and the first failure returned. The arguments are checked.
uint32_t ConstructInstance(const InitParams& params, HtInstance** out);

// Destroys separation 1, separation 2 and the engine in this order, then the
// instance block. The first failing destruction decides the result; the rest
// are still destroyed.
uint32_t DestroyInstance(HtInstance* instance);

}  // namespace dithra
