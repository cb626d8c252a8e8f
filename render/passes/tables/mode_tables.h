// The mode search: a row of ModeTableA (1101 to 1103) or ModeTableB (1104,
// 1105) matched against the state's resolution, weave, dot format and kind
// gives the pass mode id and sub id; table B goes on through ModeRowTable
// (1106) and IdTable (1107) for the mode id and the identifier bytes.
#pragma once

#include <cstdint>

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

struct FvState;

constexpr uint32_t kModeRowTableId = 1106;
constexpr uint32_t kIdTableId = 1107;
constexpr int kModeRowAColumns = 13;
constexpr int kModeRowBColumns = 10;
constexpr int kMinModeRowLength = 11;

struct ModeChoice {
  int32_t modeId = 0;
  int32_t subId = 0;
};

// Whether a row's dot-mode code accepts the state's dot-mode bit and layout.
bool MatchDotMode(int32_t code, uint16_t dotModeBit, bool extendedLayout);

// The first matching row of table `id`, applied to the state. False when the
// table is absent or short, no row matches, or a row names an impossible
// pass resolution.
bool FindModeRowA(FvState& state, const FvEnv* env, uint32_t id, ModeChoice& out);
bool FindModeRowB(FvState& state, const FvEnv* env, uint32_t id, ModeChoice& out);

// Row `row` of ModeRowTable, then the identifier rows it names.
bool ReadModeRowB(FvState& state, const FvEnv* env, int32_t row, ModeChoice& out);
// Identifier bytes from row s0, the dot-size code from row s1, and s2 as the
// plane-mode code. An identifier longer than 16 bytes is refused.
bool ReadIdRow(FvState& state, const FvEnv* env, int32_t s0, int32_t s1, int32_t s2);

}  // namespace weftrun
