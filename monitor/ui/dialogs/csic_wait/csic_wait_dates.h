// Where the re-warning rule's dates live: today's date (or the debug date
// "DebugSysTimeStr" of the machine's debug key) and the date the user last
// confirmed a cartridge warning ("CsicLastCheck" of the printer's record
// below the current user).
#pragma once

#include <optional>
#include <string>

#include "monitor/ui/dialogs/csic_wait/csic_wait_model.h"

namespace pellark {

// The debug date when it is set and well formed, else the system's date.
CsicDate ReadCurrentDate();
// The stored date of the record `userKey` (below HKEY_CURRENT_USER);
// nothing when it is missing or malformed.
std::optional<CsicDate> ReadLastCheck(const std::wstring& userKey);
// Stores `date`; false when the record cannot be opened or written.
bool StoreLastCheck(const std::wstring& userKey, const CsicDate& date);

}  // namespace pellark
