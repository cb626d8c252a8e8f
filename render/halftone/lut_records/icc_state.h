// What the lookup-table separation keeps of an ICC device-correction
// profile: its RGB grid, its private switches and node positions, and the
// copy of the ink table taken before the profile is applied.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/support/memory.h"

namespace dithra {

enum IccSpaceKind : uint32_t { kIccNone = 0, kIccLab = 1, kIccRgb = 2, kIccGridOnly = 3 };

struct IccState {
  MemBlock tableBlock;
  uint16_t* table;     // g x g x g nodes of 3 values 0..65535
  uint32_t spaceKind;  // IccSpaceKind
  uint32_t channels;   // 3
  uint32_t iptg[3];    // the third starts at 1
  uint32_t grdiKind;
  uint32_t grdiMax;
  uint8_t* gridCopy;
  MemBlock gridCopyBlock;
  uint32_t gridSize[3];
  uint32_t nodePositions[3][64];  // 0..65535, ascending, last 65535
};

static_assert(offsetof(IccState, table) == 8, "IccState");
static_assert(offsetof(IccState, spaceKind) == 16, "IccState");
static_assert(offsetof(IccState, iptg) == 24, "IccState");
static_assert(offsetof(IccState, grdiKind) == 36, "IccState");
static_assert(offsetof(IccState, gridCopy) == 48, "IccState");
static_assert(offsetof(IccState, gridSize) == 64, "IccState");
static_assert(offsetof(IccState, nodePositions) == 76, "IccState");
static_assert(sizeof(IccState) == 848, "IccState");

}  // namespace dithra
