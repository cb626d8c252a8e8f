// What a cartridge chip tells about itself, and the two chip replies the
// printer sends: the chip data of one ink slot ("II:") and the remaining ink
// of all slots ("IR:"). The readers take the reply's own length and never
// look past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pellark {

constexpr size_t kCsicSlots = 9;

// One ink slot's chip data. Numbers the reply did not give keep their unset
// value (all bits one); the logo text is then empty.
struct CsicInfoRecord {
  uint8_t replyIndex = 0xFF;
  uint16_t reserved = 0xFFFF;  // never filled
  uint8_t pdy = 0xFF;          // production year, two digits
  uint8_t pdm = 0xFF;          // production month
  uint16_t ic1 = 0xFFFF;
  uint16_t ic2 = 0xFFFF;
  uint8_t ik1 = 0xFF;
  uint8_t ik2 = 0xFF;
  uint8_t reservedBytes[2] = {0xFF, 0xFF};  // never filled
  std::wstring logo;                        // one character per reply byte

  void Reset() { *this = CsicInfoRecord(); }
};

// Reads a chip data reply into records[slot]: 1 when the reply reaches its
// end marker, -1 otherwise. Slots beyond the array (above 8 for the usual
// nine records) are refused before anything is written. The record is reset
// first; fields read before a failure stay in it.
int AnalyzeInfomationData(const uint8_t* reply, size_t length, CsicInfoRecord* records, size_t recordCount,
                          int slot);

// Reads a remaining-ink reply: 1 with the nine values stored, 0 when the
// reply is of another kind or a slot reads "NAVL" or "BUSY", -1 when it is
// malformed or short. The values are written only on 1.
int AnalyzeInkRemainReply(const uint8_t* reply, size_t length, uint32_t values[kCsicSlots]);

// A reply as the trace shows it: at most `maxBytes` bytes of it, bytes
// outside printable ASCII as "\xNN", "NULL" when there is none.
std::wstring CsicReplyTraceText(const uint8_t* reply, size_t length, size_t maxBytes = 256);

}  // namespace pellark
