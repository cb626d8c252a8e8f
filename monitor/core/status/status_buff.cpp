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
  s.byJobAlertFlags = 8;
  s.dwLogoFlagWord = 0xFFFFFFFFu;
  s.dwCheckMask = 0xFFFFFFFFu;
  std::memset(s.byReserved, 0xFF, sizeof(s.byReserved));
  std::memset(s.byInkExtra, 0xFF, sizeof(s.byInkExtra));
  std::memset(s.byTankData, 0xFF, sizeof(s.byTankData));
  s.dwGenuineResult = 0xFFFFFFFFu;
  s.dwUnreadWord = 0xFFFFFFFFu;
}

}  // namespace pellark
