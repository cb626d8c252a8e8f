// Turns one printer status reply, binary ("@BDC ST2\r\n") or text
// ("@BDC ST\r\n"), into a StatusBuff. Every read is bounded by the reply's
// real length: replies come from the printer or from the registry and are
// kept in buffers of exactly their size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "monitor/core/status/status_buff.h"

namespace pellark {

class CStatusInfo {
 public:
  // Resets the record, then runs the parser the header names. 1 when the
  // reply was understood and held a status field, else 0 (the record may
  // then hold what was parsed before the failure; callers discard it).
  int ConvertStatusInfo(StatusBuff* status, const uint8_t* reply, size_t length) const;

  int ConvertBinaryStatus(StatusBuff* status, const uint8_t* reply, size_t length) const;
  int ConvertAsciiStatus(StatusBuff* status, const uint8_t* reply, size_t length) const;
};

// Two hex digits (either case), the first the high nibble.
bool HexPairToByte(char high, char low, uint8_t& out);

}  // namespace pellark
