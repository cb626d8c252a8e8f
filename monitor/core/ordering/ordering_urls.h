// The ordering addresses and values of a driver: the machine's ordering
// key, the ink tank type, whether ordering addresses carry the printer's
// status, the ordering service's site number, and the buy-now action that
// opens the ordering page. The ink-order dialog calls these too.
#pragma once

#include <windows.h>

#include <string>

namespace pellark {

// How `name` is to be read: a driver name, else a printer name.
constexpr int kOrderNameIsDriver = 2;
constexpr int kOrderNameIsPrinter = 1;

// A text value of the machine's key "software\NAVIR\" + driver + " IO_URL":
// 1 with a non-empty value, 0 otherwise (`out` then empty).
int GetNewInkOrderURL(const wchar_t* valueName, const std::wstring& name, int kind, std::wstring& out);
int GetSmrtDurvanIntroURL(const wchar_t* valueName, const std::wstring& name, int kind, std::wstring& out);

// The driver key's "InkOrder" value `valueName` through the status data
// file: 1 with a non-empty value, else 0.
int GetInkTankType(const wchar_t* valueName, const std::wstring& name, int kind, std::wstring& out);

// 1 with the status switch text when the described model wants the
// printer's status in ordering addresses; else 0.
int IsStatusUrlEnabled(std::wstring& out);
// The same with the switch text from `strings`.
int IsStatusUrlEnabled(HMODULE strings, std::wstring& out);

// The ordering service's site number: its data file, else the machine's
// key, else "DurvanJpSiteNum" of `section` in `profile`; empty when none.
std::wstring GetDurvanJpSiteNo(std::wstring& out, const std::wstring& section, const std::wstring& profile);

// Asks (unless the model says not to) and opens the ordering page of the
// described printer's driver, with `append` behind it. Only a web address
// is opened.
void OpenBuyNowURL(HWND owner, const wchar_t* append);

}  // namespace pellark
