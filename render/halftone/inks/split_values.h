// Where one split value of a group lies in a block: 256 or 512 entries per
// dot size (with 512 only the even ones are used), one or two bytes each,
// stored level-major (the dot sizes of an entry together) or dot-size-major.
#pragma once

#include <cstdint>

#include "common/byte_reader.h"
#include "render/halftone/lut_records/ink_curve_set.h"

namespace dithra {

// Levels of a tone table and of a split table.
constexpr uint32_t kToneLevels = 256;

struct SplitLayout {
  uint32_t entries;   // 256 or 512
  uint32_t dotCount;  // 1..8
  uint32_t bytes;     // 1 or 2 per value
  bool levelMajor;

  uint64_t TotalBytes() const { return uint64_t{entries} * dotCount * bytes; }
  uint64_t OffsetOf(uint32_t level, uint32_t dot) const {
    uint64_t entry = entries == 512 ? 2u * level : level;
    uint64_t index = levelMajor ? entry * dotCount + dot : uint64_t{dot} * entries + entry;
    return index * bytes;
  }
};

// Fills split[level][d] for d below layout.dotCount from `values`, which
// holds layout.TotalBytes() bytes (the caller has bounded them).
inline void FillSplit(DotSplitGroup& group, const uint8_t* values, const SplitLayout& layout) {
  for (uint32_t level = 0; level < kToneLevels; ++level) {
    for (uint32_t d = 0; d < layout.dotCount; ++d) {
      const uint8_t* p = values + layout.OffsetOf(level, d);
      group.split[level][d] = layout.bytes == 1 ? p[0] : common::LoadU16LE(p);
    }
  }
}

}  // namespace dithra
