// Type-2000 resources named by code id: resource id = code id + 100.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

constexpr uint32_t kHalftoneResourceType = 2000;
constexpr int32_t kCodeResourceBase = 100;
constexpr int32_t kEndOfChain = -1;

// The resource named by (codeId + 100) truncated to 16 bits, of type 2000,
// with its real size; null when the module is null or lacks it.
const uint8_t* LoadCodeResource(const void* module, int16_t codeId, size_t* size);
// Hands a loaded resource back (nothing to do for module resources).
void ReleaseCodeResource(const void* module, const uint8_t* data);

}  // namespace dithra
