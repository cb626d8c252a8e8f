// Status records for the ink-monitor tests: an error code, the slots'
// remains and ink codes, the warning codes; everything else zero.
#pragma once

#include <cstring>
#include <vector>

#include "monitor/core/status/status_buff.h"

namespace pellark {

inline StatusBuff InkStatus(uint8_t error, const std::vector<uint8_t>& remains, const std::vector<uint8_t>& warnings,
                            const std::vector<uint16_t>& codes = {}) {
  StatusBuff s;
  std::memset(&s, 0, sizeof s);
  s.byError = error;
  for (size_t i = 0; i < remains.size() && i < kInkSlots; ++i) s.byInkRemain[i] = remains[i];
  for (size_t i = 0; i < codes.size() && i < kInkCodes; ++i) s.wInkCode[i] = codes[i];
  s.byWarningCount = static_cast<uint8_t>(warnings.size());
  for (size_t i = 0; i < warnings.size() && i < kWarnings; ++i) s.byWarning[i] = warnings[i];
  return s;
}

}  // namespace pellark
