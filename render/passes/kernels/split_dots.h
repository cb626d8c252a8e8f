// Keeping from a row only the dots of one horizontal position class (the
// pass's mask) and packing them together, through the group's mask tables:
// each table maps a source byte to the kept dots, already in their place in
// the output byte, so an output byte is the OR of a few table lookups.
#pragma once

#include <cstddef>
#include <cstdint>

namespace weftrun {

struct FvGeometry;

// Splits `length` source bytes into `out` (which has room for `length`
// bytes) and sets `length` to the output length. 0 for a split, mask, bit
// depth or pass count the tables do not serve, or a needed table missing.
int32_t SplitDots(const uint8_t* source, uint8_t* out, uint16_t mask, size_t& length, const FvGeometry& geometry,
                  int32_t bitsPerDot);
int32_t SplitDots2(const uint8_t* source, uint8_t* out, uint16_t mask, size_t& length, const FvGeometry& geometry,
                   int32_t bitsPerDot);
int32_t SplitDots4(const uint8_t* source, uint8_t* out, uint16_t mask, size_t& length, const FvGeometry& geometry,
                   int32_t bitsPerDot);
int32_t SplitDots8(const uint8_t* source, uint8_t* out, uint16_t mask, size_t& length, const FvGeometry& geometry,
                   int32_t bitsPerDot);

}  // namespace weftrun
