// Ink values along the gray axis at finer positions than the ink table's
// nodes: count gray levels, each with `channels` 16-bit ink values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/support/memory.h"

namespace dithra {

constexpr uint32_t kMaxExtraGrayPositions = 256;

struct ExtraGrayTable {
  uint32_t bits;      // 8 in practice
  uint32_t count;     // positions in use
  uint32_t channels;  // values per position
  uint32_t gamma;     // x 100
  uint32_t encoding;  // 1: values 0..255; 0: values 0..4079
  uint8_t positions[260];  // gray levels of the entries, ascending
  uint16_t* values;        // count x channels, entry-major
  MemBlock valuesBlock;
};

static_assert(offsetof(ExtraGrayTable, encoding) == 16, "ExtraGrayTable");
static_assert(offsetof(ExtraGrayTable, positions) == 20, "ExtraGrayTable");
static_assert(offsetof(ExtraGrayTable, values) == 280, "ExtraGrayTable");
static_assert(offsetof(ExtraGrayTable, valuesBlock) == 288, "ExtraGrayTable");
static_assert(sizeof(ExtraGrayTable) == 296, "ExtraGrayTable");

}  // namespace dithra
