/*
 * Reads and writes little-endian words through the common byte reader, and copies, compares and
 * fills byte ranges with plain index loops. A length of 0 touches nothing and compares as equal.
 */
#include "render/halftone/support/byte_helpers.h"

#include "common/byte_reader.h"

namespace dithra {

uint32_t ReadLe32(const uint8_t* p) { return common::LoadU32LE(p); }
uint16_t ReadLe16(const uint8_t* p) { return common::LoadU16LE(p); }
void WriteLe32(uint8_t* p, uint32_t v) { common::StoreU32LE(p, v); }
void WriteLe16(uint8_t* p, uint16_t v) { common::StoreU16LE(p, v); }

void CopyBytes(uint8_t* dst, const uint8_t* src, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) dst[i] = src[i];
}

uint32_t CompareBytes(const uint8_t* a, const uint8_t* b, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) {
    // The signed difference is cast to unsigned, so 1 against 2 returns 0xFFFFFFFF; cast it back
    // to int32_t to test its sign.
    if (a[i] != b[i]) return static_cast<uint32_t>(static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]));
  }
  return 0;
}

void FillBytes(uint8_t* p, uint8_t v, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) p[i] = v;
}

// 5 becomes 8 and 8 stays 8; above 0xFFFFFFFC the sum wraps and the result is 0.
uint32_t RoundUp4(uint32_t n) { return (n + 3u) & ~3u; }

}  // namespace dithra
