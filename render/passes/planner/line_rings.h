// The line records as rings, one per line phase (line mod interleave): a
// line is buffered in its phase's ring, whose records are used in turn, so
// finding a line's record is arithmetic.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;
struct FvLineRecord;

constexpr uint32_t kRecordFree = 1u << 0;
constexpr uint32_t kRecordHasData = 1u << 1;
constexpr uint32_t kRecordOwnsBlock = 1u << 2;

// line mod interleave, in 0..interleave - 1 also for negative lines.
int32_t LinePhase(const FvState& state, int32_t line);
// The next record of the line's ring when it is free (or fully printed);
// null while it is still in use.
FvLineRecord* TakeFreeLineRecord(FvState& state, int32_t line);
// The record the line's ring would hand out next (free or not).
FvLineRecord* NextRingRecord(const FvState& state, int32_t line);
// The record holding `line`, or null.
FvLineRecord* FindLineRecord(const FvState& state, int32_t line);
// Every dot position printed and every plane done.
bool LineFullyPrinted(const FvState& state, const FvLineRecord& record);
// Some plane has a dot.
bool LineHasData(const FvState& state, const FvLineRecord& record);

}  // namespace weftrun
