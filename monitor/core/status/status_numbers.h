// A parsed status record to its status number: the ink-state and
// ink-warning masks and the first matching row of the status-code table.
#pragma once

#include <cstdint>

#include "monitor/core/status/status_buff.h"

namespace pellark {

// Ink slots a mask can describe (nine, four bits each).
constexpr int kMaskSlots = 9;

// For each slot below `inkCount` (clamped to 0..9): remain 0 sets bit 4i,
// marker 0xFE bit 4i+1, 0xFF bit 4i+2, 0xFD bit 4i+3.
uint64_t GetInkStateMask(const StatusBuff& status, int inkCount);
// Warning code 0x10 + i sets bit 4i (slots 0 to 8).
uint64_t GetInkWarningMask(const StatusBuff& status);
// The warning code the table is searched with: the first code of high
// nibble 0, else 2, 4, 3, 1, else the first code; 0 without codes.
uint8_t ChooseWarningCode(const StatusBuff& status);
// Index of the first matching status-code row (the last row matches all).
int StatusCodeRowIndex(const StatusBuff& status, int inkCount);
// The status number of that row.
uint16_t GetStatusNo(const StatusBuff& status, int inkCount);

}  // namespace pellark
