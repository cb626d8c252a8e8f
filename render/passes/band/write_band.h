// The working side of FvWrite2: a band's lines go into line records, every
// pass whose lines are all present is emitted, and the end-of-page call
// drains the passes that remain.
#pragma once

#include <cstdint>

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

struct FvState;
struct FvLineRecord;

// Stores the band (or drains the page when endOfPage is set). A band that
// starts at or before the last stored line, or has a negative line count or
// line length, is refused with the state unchanged.
int32_t WriteBand(FvState& state, const FvLines* band, int32_t endOfPage, int32_t allowDrain, int32_t blank);
// One pass, or the end of the page: 0 with the reason in pageState.
int32_t EmitNextPass(FvState& state);
// A free record for line d, emitting passes to free one when allowed.
FvLineRecord* GetLineRecord(FvState& state, int32_t line, int32_t allowDrain);
void InitLineRecord(FvState& state, FvLineRecord& record, int32_t line);
int32_t StoreLine(FvState& state, const FvLines& band, int32_t i, FvLineRecord& record, bool blank);

}  // namespace weftrun
