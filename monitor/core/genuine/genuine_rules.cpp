/*
 * Pure bit and buffer rules that touch no printer or shared state; the genuine-byte decision
 * reuses the maintenance flags.
 */
#include "monitor/core/genuine/genuine_rules.h"

#include <algorithm>
#include <cstring>

namespace pellark {

uint32_t CheckMainteGenuineErr(uint32_t word, uint32_t mask, int32_t* flags, size_t flagBytes) {
  // Either byte can raise a flag: 0x0402 folds to 0x0406, and mask 7 leaves 6, so flags 1 and 2
  // are set.
  const uint32_t bits = mask & kMainteCheckMask & (word | (word >> 8));
  if (!flags) return bits;
  std::memset(flags, 0, flagBytes);
  const size_t fit = std::min<size_t>(kMainteBoxFlags, flagBytes / sizeof(int32_t));
  for (size_t i = 0; i < fit; ++i) flags[i] = (bits >> i) & 1;
  return bits;
}

void FillGenuineDetail(GenuineDetail& detail, const GenuineSlot (&slots)[kRecordSlots]) {
  detail.count = kRecordSlots;
  // Points into this very buffer, so a bytewise copy would still point at the original.
  detail.entries = detail.entry;
  for (int k = 0; k < kRecordSlots; ++k) {
    detail.entry[k].m1 = static_cast<uint8_t>(slots[k].inkCode & 0xFF);
    detail.entry[k].m2 = slots[k].colourByte;
    detail.entry[k].LogoError = slots[k].logoError ? 1 : 0;
  }
}

GenuineAnswer DecideGenuineByte(const GenuineRuns& runs) {
  if (runs.secondRun != 0) return kGenuineUndetermined;
  if (runs.firstResultWord != 0) return kGenuineNotGenuine;
  // The no-word value must be caught before folding, since its bits would set all three flags.
  if (runs.replyLength <= 0 || !runs.parsed || runs.mainteWord == kNoGenuineWord) return kGenuineAll;
  int32_t flags[kMainteBoxFlags] = {};
  CheckMainteGenuineErr(runs.mainteWord, kMainteCheckMask, flags, sizeof(flags));
  for (int32_t f : flags) {
    if (f != 0) return kGenuineNotGenuine;
  }
  return kGenuineAll;
}

}  // namespace pellark
