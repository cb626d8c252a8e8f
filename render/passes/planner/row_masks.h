// Which dot positions each row of a pass prints: 16-bit masks over a unit of
// a line, chosen from the group's mask pattern and refined by what the line
// has already received, through three constant tables of position classes.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;
struct FvPageState;
struct PassList;
struct PassRow;

// Mask slots: a pass's first overlap rows, its middle rows, its last
// overlap rows; slot 3 keeps the column a mask was found in.
constexpr int32_t kSlotFirst = 0;
constexpr int32_t kSlotMiddle = 1;
constexpr int32_t kSlotLast = 2;
constexpr int32_t kSlotKeep = 3;

// The mask in the triple table: out = its row's entry in column 1 when a is
// 0, its own when slot is 3, else the slot's. False when not in the table.
bool PickMaskTriple(uint16_t mask, uint16_t& out, int32_t a, int32_t slot);
// True when the mask is in the single table.
bool PickSingleMask(uint16_t mask, uint16_t& out);
// Refines `mask` for `slot` of a row of group g at pass `pass`.
int32_t ChooseRowMask(const FvState& state, const PassRow& row, int32_t g, int32_t pass, uint16_t& mask, int32_t slot);
// The three masks of the pass the cursor points at; binds the rows' records.
int32_t PassRowMasks(const FvState& state, const FvPageState& cursor, PassList& list, uint16_t (&masks)[3]);

int32_t MarkRowSkipped(PassRow& row, uint16_t mask);
// 0 when the row has no record; sets the completes flag when the mask
// finishes the line.
int32_t MarkRowMask(PassRow& row, uint16_t mask);

}  // namespace weftrun
