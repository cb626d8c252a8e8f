// An auxiliary RGB -> RGB table of the lookup-table separation: a grid of
// nodes of `channels` bytes (the first three used), node-interleaved, on
// non-uniform node positions per axis.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/support/memory.h"

namespace dithra {

constexpr uint32_t kMaxGridNodes = 64;

struct ClutBlock {
  MemBlock tableBlock;
  uint8_t* table;     // gridR x gridG x gridB nodes of `channels` bytes
  uint32_t channels;  // a byte of the table, kept in a word
  uint32_t gridR, gridG, gridB;
  uint32_t nodesR[kMaxGridNodes];
  uint32_t nodesG[kMaxGridNodes];
  uint32_t nodesB[kMaxGridNodes];
  uint8_t reserved800[8];  // the block is 808 bytes, as the work size counts it
};

static_assert(offsetof(ClutBlock, tableBlock) == 0, "ClutBlock");
static_assert(offsetof(ClutBlock, table) == 8, "ClutBlock");
static_assert(offsetof(ClutBlock, channels) == 16, "ClutBlock");
static_assert(offsetof(ClutBlock, gridR) == 20, "ClutBlock");
static_assert(offsetof(ClutBlock, nodesR) == 32, "ClutBlock");
static_assert(offsetof(ClutBlock, nodesG) == 288, "ClutBlock");
static_assert(offsetof(ClutBlock, nodesB) == 544, "ClutBlock");
static_assert(sizeof(ClutBlock) == 808, "ClutBlock");

}  // namespace dithra
