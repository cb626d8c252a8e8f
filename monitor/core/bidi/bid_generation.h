// Which generation (1 to 4) of the bidirectional library a driver installed,
// judged from its driver values.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

// Generation 1 when either name is empty; else "DUOAPI_VERSION" when not 0
// (2, 3, 4 and above as unsigned give 2, 3, 4; other values 1); else the
// "DUOAPI32" file name ("DUOAPI4", "DUOAPI3", "DUOAPI2" in it, letter case
// counting; 1 otherwise).
int JudgeBidGeneration(const std::wstring& driverName, const std::wstring& printerName, uint32_t duoapiVersion,
                       const std::wstring& duoapi32);

}  // namespace pellark
