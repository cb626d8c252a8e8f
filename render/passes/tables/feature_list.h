// The pass features (table 1014): which command forms and codes the printer
// takes. A count and up to twelve values; features not given keep defaults.
#pragma once

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

struct FvState;

constexpr uint32_t kFeatureListId = 1014;
constexpr int kMaxFeatures = 12;

// False when the table is absent, its count is negative or above 12, or it
// holds fewer values than its count.
bool ReadPassFeatureList(FvState& state, const FvEnv* env);

}  // namespace weftrun
