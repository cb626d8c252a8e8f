// The dot-mask source tables (103 with one bit per dot, 104 with two): four
// blocks of 16-bit values at fixed byte offsets, of which only the low byte
// of each value is used. Which block serves a group depends on its passes
// per position and split.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/passes/api/pass_library_api.h"
#include "render/passes/tables/pass_table.h"

namespace weftrun {

constexpr uint32_t kMaskTableSet1Bit = 103;
constexpr uint32_t kMaskTableSet2Bit = 104;

struct MaskBlock {
  size_t byteOffset;
  size_t count;
};

constexpr MaskBlock kMaskBlockTwoPasses{2, 1024};        // passes per position 2
constexpr MaskBlock kMaskBlockFourOrEight{2050, 4096};   // 4 and 8
constexpr MaskBlock kMaskBlockOnePass{10242, 512};       // 1
constexpr MaskBlock kMaskBlockOnePassSplit4{11266, 1024};  // 1 with split 4

constexpr uint32_t MaskTableSetId(int32_t bitsPerDot) { return bitsPerDot == 2 ? kMaskTableSet2Bit : kMaskTableSet1Bit; }

// The block of a group; false for a pass count the set has no block for.
bool MaskBlockFor(int32_t passesPerPosition, int32_t split, MaskBlock& out);

// The low bytes of the block's values into out (block.count bytes); false
// when the table ends inside the block.
bool ReadMaskBlock(const TableValues& table, const MaskBlock& block, uint8_t* out);

}  // namespace weftrun
