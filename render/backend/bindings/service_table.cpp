/*
 * Gives the extension module its memory, zero-counting and logging functions as one table of
 * function pointers. SvcAlloc and SvcFree go through the same memory seam, so a block from one
 * belongs to the other. The table is built on the first call to Services and shared after that.
 */
#include "render/backend/bindings/service_table.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/platform/global_memory.h"

namespace chromel {

extern "C" {

void* CHROMEL_WINAPI SvcAlloc(uint32_t bytes) {
  // A request for 0 bytes never reaches the heap.
  if (bytes == 0) return nullptr;
  return common::Memory().Allocate(bytes, true);
}

int32_t CHROMEL_WINAPI SvcFree(void* block) {
  if (!block) return 1;
  return common::Memory().Free(block) ? 1 : 0;
}

void* CHROMEL_WINAPI SvcCopy(void* destination, const void* source, uint32_t count) {
  if (count) std::memcpy(destination, source, count);
  return destination;
}

void* CHROMEL_WINAPI SvcMove(void* destination, const void* source, uint32_t count) {
  if (count) std::memmove(destination, source, count);
  return destination;
}

void* CHROMEL_WINAPI SvcFill(void* buffer, int32_t value, uint32_t count) {
  if (count) std::memset(buffer, value, count);
  return buffer;
}

uint32_t CHROMEL_WINAPI SvcCountLeadingZeros(const void* buffer, uint32_t count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
  uint32_t n = 0;
  while (n < count && bytes[n] == 0) ++n;
  return n;
}

uint32_t CHROMEL_WINAPI SvcCountTrailingZeros(const void* buffer, uint32_t count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
  // Counts back from the last byte: {5, 0, 0} gives 2. Testing n < count first keeps the index
  // from wrapping when count is 0.
  uint32_t n = 0;
  while (n < count && bytes[count - 1 - n] == 0) ++n;
  return n;
}

void SvcLog(const char* format, ...) {
  if (!format) return;
  // A buffer per call instead of one shared static: the extension may log
  // from more than one job at a time.
  char text[kSvcLogLimit + 1];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text needs, so 1025 means it was cut, while 1024 still
  // fits beside the terminator.
  if (length < 0 || length > kSvcLogLimit) return;
  std::fwrite(text, 1, static_cast<size_t>(length), stdout);
  std::fflush(stdout);
}

}  // extern "C"

const ServiceTable& Services() {
  // Filled by position: the nulls hold their slots so that the later entries stay where the
  // extension looks for them.
  static const ServiceTable table = {
      SvcAlloc,  nullptr, SvcFree, SvcCopy, SvcMove, SvcFill, SvcCountLeadingZeros, SvcCountTrailingZeros,
      {nullptr, nullptr, nullptr, nullptr, nullptr},
      SvcLog,
  };
  return table;
}

}  // namespace chromel
