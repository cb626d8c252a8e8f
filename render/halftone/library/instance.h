// A halftone instance: one or two separations, each in its holder, and one
// engine in its wrapper. Every block is zero-filled at creation, so an empty
// slot is a null pointer.
#pragma once

#include <cstdint>

#include "render/halftone/library/part_kinds.h"
#include "render/halftone/support/memory.h"

namespace dithra {

struct SepHolder {
  LutSeparation* lut;      // the separation when isMode7 is 0
  Mode7Separation* mode7;  // the separation when isMode7 is 1
  MemBlock block;
  uint32_t isMode7;  // 1 = mode-7 separation, 0 = lookup-table separation
  SepInfo info;      // its records, set when the separation's chain has ended
};

enum EngineType : uint32_t { kEngine1 = 1, kEngine2 = 2 };

struct HtEngine {
  uint32_t engineType;
  HtEngine1* engine1;  // engine type 1
  HtEngine2* engine2;  // engine type 2
  MemBlock block;
};

struct HtInstance {
  MemBlock block;
  SepHolder* sep1;
  SepHolder* sep2;
  HtEngine* engine;
};

}  // namespace dithra
