/*
 * Turns driver values into a generation from 1 to 4, where a nonzero version decides alone and the
 * file name counts only without one.
 */
#include "monitor/core/bidi/bid_generation.h"

namespace pellark {

int JudgeBidGeneration(const std::wstring& driverName, const std::wstring& printerName, uint32_t duoapiVersion,
                       const std::wstring& duoapi32) {
  if (driverName.empty() || printerName.empty()) return 1;
  if (duoapiVersion != 0) {
    if (duoapiVersion == 2) return 2;
    if (duoapiVersion == 3) return 3;
    if (duoapiVersion >= 4) return 4;
    return 1;
  }
  // Tested from the highest down, so a name that holds several of these markers gives the highest
  // generation.
  if (duoapi32.find(L"DUOAPI4") != std::wstring::npos) return 4;
  if (duoapi32.find(L"DUOAPI3") != std::wstring::npos) return 3;
  if (duoapi32.find(L"DUOAPI2") != std::wstring::npos) return 2;
  return 1;
}

}  // namespace pellark
