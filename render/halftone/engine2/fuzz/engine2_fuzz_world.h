// One second engine for a whole fuzz run: made once (its block is far too
// large to clear per input), with the eight inks and rising dot tables the
// loader's later states expect, on the recycling heap.
#pragma once

#include <memory>

#include "render/halftone/engine2/ht_engine2.h"
#include "testing/harness/fuzz/recycling_memory.h"

namespace fuzzing {

inline dithra::HtEngine2& FuzzEngine2() {
  UseRecyclingMemory();
  static std::unique_ptr<dithra::HtEngine2> engine = [] {
    auto e = std::make_unique<dithra::HtEngine2>();
    e->inkCount = 8;
    e->outBits = 2;
    for (int32_t s = 0; s < dithra::kEngineDotSlots; ++s) {
      for (int32_t r = 0; r < dithra::kDotRows; ++r) {
        int32_t* row = e->tables.dotLevels[s][1] + 3 * r;
        row[0] = r < 256 ? r * 4 : 1020;
        row[1] = r < 256 ? 0 : (r - 256) * 4;
        row[2] = r / 2;
      }
      for (int32_t k = 0; k < 3; ++k) e->tables.dotWeights[s][k] = k + 1;
    }
    return e;
  }();
  return *engine;
}

}  // namespace fuzzing
