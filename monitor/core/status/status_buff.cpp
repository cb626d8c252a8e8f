#include "monitor/core/status/status_buff.h"

#include <cstring>

namespace pellark {

void ResetStatusBuff(StatusBuff& s) {
  // The whole record, colour half of wInkCode included: a record reused for
  // a second reply must not keep the colour bytes of the first.
  std::memset(&s, 0, sizeof(s));
  s.byStatus = 0xFF;
  s.byError = 0xFF;
  s.byRC = 0xFF;
  s.byValue28 = 8;
  s.dwValue24 = 0xFFFFFFFFu;
  s.dwValue0E = 0xFFFFFFFFu;
  std::memset(s.byReserved, 0xFF, sizeof(s.byReserved));
  std::memset(s.byInkExtra, 0xFF, sizeof(s.byInkExtra));
  std::memset(s.byTankData, 0xFF, sizeof(s.byTankData));
  s.dwValue29 = 0xFFFFFFFFu;
  s.dwValue2A = 0xFFFFFFFFu;
}

}  // namespace pellark
