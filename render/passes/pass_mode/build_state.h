// The first half of building a pass-planner state: option flags, colour
// format, FvExtra, the pass parameters and features, the pass mode and the
// geometry of the pass groups, the plane offsets and the horizontal layout of
// the line buffers. Enough for sizing; the group set-up continues from it.
#pragma once

#include <cstdint>

#include "render/passes/api/pass_library_api.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {

struct BuildArgs {
  int32_t colourFormat = 0;
  uint16_t resX = 0;
  uint16_t resY = 0;
  int32_t kind = 0;
  uint32_t flags = 0;
  int32_t startX = 0;
  int32_t lineBytes = 0;
  int32_t printEnd = 0;
  const FvEnv* env = nullptr;
  const FvExtra* extra = nullptr;
};

// Null when any step fails; nothing read into the state survives then.
FvStatePtr BuildState(const BuildArgs& args);

}  // namespace weftrun
