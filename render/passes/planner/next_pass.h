// What the planned pass prints: its rows bound to page lines with their
// masks, whether every line it needs has arrived, and each row's bytes.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;
struct FvPageState;
struct FvLineRecord;
struct PassList;
struct PassRow;

// Fills the rows of the pass the planner placed; null with pageState 10 when
// the masks cannot be placed (9 or 3 when line tracking stops the page).
PassList* NextPass(FvState& state, PassList& list);
int32_t FillPassRows(FvState& state, const FvPageState& cursor, PassList& list);
// Rows at the end of a top-edge pass that the body will print instead.
int32_t TailSkipRows(FvState& state, const FvPageState& cursor, const PassList& list, int32_t& out);
// 1 when every line the pass prints has arrived (hasData: any dot to print).
int32_t CheckPassReady(FvState& state, PassList& list, bool& hasData);
// The record of a row for a plane (the row's line moved by the plane's
// offset; plane -1: the row's own line).
FvLineRecord* FindPassLineRecord(const FvState& state, const PassRow& row, int32_t plane);
void PassRowLookup(const FvState& state, PassList& list, int32_t plane, int32_t rowIndex, PassRow*& row,
                   FvLineRecord*& record);
// The row's bytes for one plane from the plane's start byte, or the blank line.
const uint8_t* PassRowData(const FvState& state, const PassList& list, const PassRow* row,
                           const FvLineRecord* record, int32_t plane);

}  // namespace weftrun
