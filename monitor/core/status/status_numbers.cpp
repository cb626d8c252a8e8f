/*
 * Reduces a parsed record to one status number by searching StatusCodeTable from the top for the
 * first row whose status, error, warning, paper unit and ink conditions all hold.
 * ChooseWarningCode first picks the single warning that takes part, and GetInkStateMask supplies
 * the ink conditions as four bits a slot.
 */
#include "monitor/core/status/status_numbers.h"

#include <algorithm>

#include "monitor/core/status/status_tables.h"

namespace pellark {
namespace {

bool ByteMatches(uint16_t column, uint8_t value) {
  if (column == kCodeAny) return true;
  // 0xFF is what ResetStatusBuff leaves in a field the reply did not fill.
  if (column == kCodeNone) return value == 0xFF;
  return column == value;
}

bool WarningMatches(uint16_t column, const StatusBuff& s, uint8_t chosen) {
  if (column == kCodeAny) return true;
  if (column == kCodeNone) return s.byWarningCount == 0;
  // Testing the count keeps the 0 returned for "no warnings" from matching as a code.
  return s.byWarningCount > 0 && column == chosen;
}

bool PaperMatches(uint16_t column, const StatusBuff& s) {
  return column == kCodeAny || (s.byPaperRemainValid && column == s.byPaperRemainUnit);
}

size_t WarningCount(const StatusBuff& s) { return std::min<size_t>(s.byWarningCount, kWarnings); }

}  // namespace

uint64_t GetInkStateMask(const StatusBuff& s, int inkCount) {
  const int slots = std::clamp(inkCount, 0, kMaskSlots);
  uint64_t mask = 0;
  for (int i = 0; i < slots; ++i) {
    const unsigned shift = 4u * static_cast<unsigned>(i);
    switch (s.byInkRemain[i]) {
      case 0x00: mask |= uint64_t{1} << shift; break;
      case kRemainError: mask |= uint64_t{2} << shift; break;
      case kRemainNotAvailable: mask |= uint64_t{4} << shift; break;
      case kRemainNoCartridge: mask |= uint64_t{8} << shift; break;
      default: break;
    }
  }
  return mask;
}

uint64_t GetInkWarningMask(const StatusBuff& s) {
  uint64_t mask = 0;
  for (size_t i = 0; i < WarningCount(s); ++i) {
    const uint8_t code = s.byWarning[i];
    // Code 0x12 sets bit 8, the lowest bit of slot 2; repeated codes change nothing.
    if (code >= 0x10 && code <= 0x18) mask |= uint64_t{1} << (4u * (code - 0x10u));
  }
  return mask;
}

uint8_t ChooseWarningCode(const StatusBuff& s) {
  const size_t count = WarningCount(s);
  if (count == 0) return 0;
  // The high nibble ranks the warnings in this order, and reply order decides within a nibble:
  // 0x12 followed by 0x24 gives 0x24. With no listed nibble present, the first warning is used.
  for (uint8_t nibble : {0, 2, 4, 3, 1}) {
    for (size_t i = 0; i < count; ++i) {
      if ((s.byWarning[i] >> 4) == nibble) return s.byWarning[i];
    }
  }
  return s.byWarning[0];
}

int StatusCodeRowIndex(const StatusBuff& s, int inkCount) {
  const uint8_t warning = ChooseWarningCode(s);
  bool haveMask = false;
  uint64_t inkMask = 0;
  for (size_t i = 0; i < kStatusCodeRows; ++i) {
    const StatusCodeRow& row = StatusCodeTable[i];
    if (!ByteMatches(row.wStatus, s.byStatus) || !ByteMatches(row.wError, s.byError) ||
        !WarningMatches(row.wWarning, s, warning) || !PaperMatches(row.wPaperUnit, s)) {
      continue;
    }
    // The low word covers slots 0 to 7 and the high nibble slot 8. A zero mask sets no ink
    // condition; otherwise one shared bit is enough to match.
    const uint64_t rowMask = (uint64_t{row.dwInkMaskHigh & 0xFu} << 32) | row.dwInkMaskLow;
    if (rowMask == 0) return static_cast<int>(i);
    if (!haveMask) {
      inkMask = GetInkStateMask(s, inkCount);
      haveMask = true;
    }
    if (rowMask & inkMask) return static_cast<int>(i);
  }
  return static_cast<int>(kStatusCodeRows - 1);  // not reached: the last row matches all
}

uint16_t GetStatusNo(const StatusBuff& s, int inkCount) {
  return StatusCodeTable[StatusCodeRowIndex(s, inkCount)].wStatusNo;
}

}  // namespace pellark
