// The shared window table: a named shared-memory table, per logon, of the
// printers that have a window open and which windows (kind 0 preferences,
// 1 status window, 3 tray agent), so that each printer has at most one live
// window of each kind across all programs of the user.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/win32/unique_handle.h"

namespace pellark {

constexpr wchar_t kDefaultMapTableName[] = L"RkvV5MapFile_Ink_02";

// The table's mapping, created (with the end marker in record 0) or opened;
// empty on failure.
common::UniqueHandle OpenMapPrinterTable(const std::wstring& tableName);

// 1 with the driver's "MapFileName" of the printer when it is set and fits.
int GetMapFileName(const std::wstring& printer, std::wstring& out);
// The table name for a printer or port name: its driver's "MapFileName", or
// the default; its length.
size_t GetMapTableName(const std::wstring& name, std::wstring& out);

// 1: a live window of this system of the kind is registered for the name
// (its handle in `window`); 0: `value` was stored (or the table has no end
// marker and nothing was stored), `window` null; 2: the table could not be
// mapped, the name does not fit or the table is full: `mapping` is then
// closed.
int CheckMapPrinter(common::UniqueHandle& mapping, const std::wstring& name, int kind, uint32_t value, HWND* window);

// Opens the table for the printer's name (the port's when the printer name
// is empty) and runs CheckMapPrinter; the mapping goes to the caller. 2 for a
// null out pointer; 0 when the table cannot be made (no mapping then).
int MultiExecuteCheck(const std::wstring& printer, const std::wstring& port, int kind, uint32_t value, HWND* window,
                      common::UniqueHandle* mapping);

// Clears the kind's window of the name's record and frees the record when no
// other window remains; only the first matching record is touched. `value`
// is the window the caller registered: a slot that holds another window (a
// newcomer registered over it) is left as it is, and so is its record.
void ClearMapWindow(HANDLE mapping, const std::wstring& name, int kind, uint32_t value);
void ReleaseMapPrinter(HANDLE mapping, const std::wstring& printer, const std::wstring& port, int kind,
                       uint32_t value);

// What a start-up check registers before its window exists.
constexpr uint32_t kPlaceholderWindowValue = 0xFFFFFFFFu;

// A window handle as the table stores it, and back.
inline uint32_t WindowValue(HWND window) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}
inline HWND WindowFromValue(uint32_t value) {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(value)));
}

}  // namespace pellark
