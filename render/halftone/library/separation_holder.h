// One separation of an instance, in its holder: construction with the
// private parameter list, the switched operations and destruction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/library/instance.h"

namespace dithra {

// Builds a separation from `sep` into *slot (set as soon as the holder
// exists, so a failed chain leaves the holder for the instance to destroy).
// `sepFlag` becomes item 1024 of the separation's private list.
uint32_t BuildSeparation(const SepParams& sep, uint32_t sepFlag, const HtConfig& config, const void* module,
                         SepHolder** slot);

// The separation's work size, its holder's 32 bytes included.
uint64_t SeparationWorkSize(const SepHolder& holder);

// Destroys the object, then releases the holder: the object's code, or when
// it succeeded, 0 or -1 when the holder's block cannot be freed.
uint32_t DestroySeparation(SepHolder* holder);

}  // namespace dithra
