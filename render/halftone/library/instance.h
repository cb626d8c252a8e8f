// A halftone instance: one or two separations, each in its holder, and one
// engine in its wrapper. Every block is zero-filled at creation, so an empty
// slot is a null pointer.
#pragma once

#include <cstdint>

#include "render/halftone/library/part_kinds.h"
#include "render/halftone/support/memory.h"

namespace dithra {

struct SepHolder {
  void* object;  // the separation
  MemBlock block;
  uint32_t isMode7;          // 1 = mode-7 separation, 0 = lookup-table separation
  const void* paramRecord;   // set when the separation's chain has ended
};

enum EngineType : uint32_t { kEngine1 = 1, kEngine2 = 2 };

struct HtEngine {
  uint32_t engineType;
  void* object;
  MemBlock block;
};

struct HtInstance {
  MemBlock block;
  SepHolder* sep1;
  SepHolder* sep2;
  HtEngine* engine;
};

}  // namespace dithra
