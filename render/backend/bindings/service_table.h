// The service functions handed to the extension module, which the back end
// also uses for its own zero-filled blocks. Blocks come from the global-heap
// seam, so a test can fail any allocation.
#pragma once

#include <cstdint>

#include "render/backend/bindings/extension_module_api.h"

namespace chromel {

extern "C" {
// Zero-filled block; null for 0 bytes or when out of memory.
void* CHROMEL_WINAPI SvcAlloc(uint32_t bytes);
// 1 when freed or for null, 0 when the platform refuses.
int32_t CHROMEL_WINAPI SvcFree(void* block);
void* CHROMEL_WINAPI SvcCopy(void* destination, const void* source, uint32_t count);
void* CHROMEL_WINAPI SvcMove(void* destination, const void* source, uint32_t count);
void* CHROMEL_WINAPI SvcFill(void* buffer, int32_t value, uint32_t count);
// Zero bytes at the start (resp. end) of the buffer, at most count.
uint32_t CHROMEL_WINAPI SvcCountLeadingZeros(const void* buffer, uint32_t count);
uint32_t CHROMEL_WINAPI SvcCountTrailingZeros(const void* buffer, uint32_t count);
// Formats at most 1024 characters and writes them to standard output as
// they are (no line end); a longer message is dropped unprinted.
void SvcLog(const char* format, ...);
}

constexpr int kSvcLogLimit = 1024;

// The table in the order the extension expects.
const ServiceTable& Services();

}  // namespace chromel
