// The general rebuild of a separation's ink table: every node's colour goes
// through the auxiliary tables, the gamma-and-matrix stage and the user's
// colour adjustment, and is looked up again in the table as it was read.
#pragma once

#include <cstdint>

#include "render/halftone/adjust/color_adjust.h"
#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

// What one rebuild holds until it ends.
struct ResampleWork {
  MemBlock newTableBlock;
  MemBlock nodesBlock;
  MemBlock outputBlock;
  ColorAdjust* adjustState;
  uint32_t adjustActive;  // 1 while the state must be ended
  MemBlock scratchBlock;
};

// 0; 1 when a look-up or adjustment step failed (the old table stays);
// 257 / 258; 258 also when the extra-gray rebuild fails other than by
// dropping the table; 259 / 260; 768 for a grid the look-up cannot read or
// a gamma of 0 or below; the colour adjustment's codes.
uint32_t ResampleInkGrid(LutSeparation& s);

// Releases every block of the work and ends the adjustment state: the first
// release failure (259 / 260), else the state's result.
uint32_t FreeResampleBuffers(ResampleWork* w);

}  // namespace dithra
