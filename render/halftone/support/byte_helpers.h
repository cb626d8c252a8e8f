// Small byte helpers of the halftone library: unaligned little-endian access
// and plain copies, fills and comparisons. Callers bound every offset first.
#pragma once

#include <cstdint>

namespace dithra {

uint32_t ReadLe32(const uint8_t* p);
uint16_t ReadLe16(const uint8_t* p);
void WriteLe32(uint8_t* p, uint32_t v);
void WriteLe16(uint8_t* p, uint16_t v);
// Forward copy, byte by byte (overlapping ranges repeat the leading bytes).
void CopyBytes(uint8_t* dst, const uint8_t* src, uint64_t n);
// 0 when the first n bytes are equal; else a[i] - b[i] of the first difference.
uint32_t CompareBytes(const uint8_t* a, const uint8_t* b, uint64_t n);
void FillBytes(uint8_t* p, uint8_t v, uint64_t n);
uint32_t RoundUp4(uint32_t n);

}  // namespace dithra
