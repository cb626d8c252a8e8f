// The printing side's status read over the monitoring record's channel: the
// reply is parsed, left in the printer's record for the status window, and
// turned into the status numbers and the notification decision; a failed
// read becomes one of the forced statuses. Also the notification decision
// itself and the list of notification items the preferences offer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace pellark {

// 1 done (outputs untouched when there is no record); 0 no status data;
// -1 failure, also for a null output pointer.
int GetPrintingStatus(int enableGetStatusErr, int32_t* popup, int32_t* soundPlay, int32_t* printing,
                      int32_t* realStatusNo, int32_t* simpleStatusNo);

// Whether the user wants a popup (and with it a sound) for `item`: 0 done;
// 1 the record, its key or its "Notify" key is missing.
int GetNotifyState(const std::wstring& printer, const std::wstring& port, int item, int32_t* sound,
                   int32_t* popup);

// The notification item at *index with its text from `module`; *index moves
// on. 0 delivered; 1 past the count that string 1000 gives (*index 0).
int GetNotifyItem(HMODULE module, int* index, std::wstring& text, int* item);

}  // namespace pellark
