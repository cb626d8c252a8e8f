// The genuine-cartridge check's rules without printer or window: the
// maintenance boxes' error flags, the detail buffer handed back, and the
// genuine byte of the one-shot status read decided from the two runs of the
// check and the maintenance word of the status.
#pragma once

#include <cstddef>
#include <cstdint>

#include "monitor/core/api/pellark_api.h"

namespace pellark {

constexpr int kMainteBoxFlags = 3;
constexpr uint32_t kMainteCheckMask = 7;
// The status's maintenance-box genuine word when the reply carries none.
constexpr uint32_t kNoGenuineWord = 0xFFFFFFFFu;

// Clears `flagBytes` bytes of `flags`, then sets flag i (i = 0..2) to bit i
// of mask AND 7 AND (word OR word >> 8); only whole flags that fit the given
// size are written. Returns the combined bits.
uint32_t CheckMainteGenuineErr(uint32_t word, uint32_t mask, int32_t* flags, size_t flagBytes);

// One ink slot as the wait dialog leaves it.
struct GenuineSlot {
  uint16_t inkCode = 0;
  uint8_t colourByte = 0;
  bool logoError = false;
};

// Count, the pointer to its own entries, and the nine entries; the two
// bytes after m2 are left as they are.
void FillGenuineDetail(GenuineDetail& detail, const GenuineSlot (&slots)[kRecordSlots]);

// What PrGetPrinterStatus2 learnt for its genuine byte.
struct GenuineRuns {
  int secondRun = -1;           // result of the check's run with a detail buffer
  int32_t firstResultWord = 0;  // its result pair's error flag
  int replyLength = 0;          // the status read's reply length (0 or below: none)
  bool parsed = false;          // the reply parsed into a status
  uint32_t mainteWord = kNoGenuineWord;
};
// 0 not determined, 1 not genuine, 2 all genuine.
GenuineAnswer DecideGenuineByte(const GenuineRuns& runs);

}  // namespace pellark
