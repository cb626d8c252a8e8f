// Alias modes (tables 1015 for mode ids, 1016 for sub ids): an id of 1000 or
// more stands for one of several alternatives, picked by the caller's choice.
#pragma once

#include <cstdint>

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

struct FvState;

constexpr uint32_t kModeAliasTableId = 1015;
constexpr uint32_t kSubAliasTableId = 1016;

// Replaces `id` by the alternative that the state's choice picks, and keeps
// the derived choice in the state. False when the table is absent or short,
// has no entry for the id, a negative count, or an entry kind other than
// -1, 3 and 12.
bool ResolveModeAlias(FvState& state, const FvEnv* env, uint32_t tableId, int32_t& id);

}  // namespace weftrun
