// The resampled ink tables packed into the entries the kernels fetch with
// one or two aligned loads.
#include <cstring>

#include "render/halftone/engine1/load_steps.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint32_t kNodes = kInkTableLevelCount * kInkTableLevelCount * kInkTableLevelCount;

void Store(uint8_t* at, uint32_t word) { std::memcpy(at, &word, sizeof word); }

uint32_t Word0(const uint8_t* b) {
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

}  // namespace

uint32_t PackInkTable(uint8_t* table, uint32_t gridInkCount, int32_t inkCount) {
  if (inkCount == 4) {
    if (gridInkCount < 4 || gridInkCount > 8) return kBadData;
    for (uint32_t n = 0; n < kNodes; ++n) {
      uint8_t b[8];
      std::memcpy(b, table + n * gridInkCount, 4);
      Store(table + 4 * n, Word0(b));
    }
    return kOk;
  }
  if (inkCount == 6) {
    if (gridInkCount < 6 || gridInkCount > 8) return kBadData;
    // Move the nodes to the end of the 8-byte area so that packing forward
    // never overwrites a node before it is read.
    const uint32_t shift = kNodes * (8 - gridInkCount);
    std::memmove(table + shift, table, static_cast<size_t>(kNodes) * gridInkCount);
    for (uint32_t n = 0; n < kNodes; ++n) {
      uint8_t b[8];
      std::memcpy(b, table + shift + n * gridInkCount, 6);
      Store(table + 8 * n, Word0(b));
      Store(table + 8 * n + 4, uint32_t{b[5]} << 24 | uint32_t{b[4]} << 16);
    }
    return kOk;
  }
  if (inkCount == 7 || inkCount == 8) {
    if (gridInkCount != 8) return kBadData;
    for (uint32_t n = 0; n < kNodes; ++n) {
      uint8_t b[8];
      std::memcpy(b, table + 8 * n, 8);
      Store(table + 8 * n, Word0(b));
      Store(table + 8 * n + 4, uint32_t{b[5]} << 24 | uint32_t{b[4]} << 16 | uint32_t{b[6]} << 8 | b[7]);
    }
    return kOk;
  }
  return kBadData;
}

}  // namespace dithra
