// Small functions the exports and dialogs share: the default monitoring
// period, the model check against the printer, the user's country code, the
// per-user copy of a model's package-popup flags, printer-name lookups, the
// host-program test, process start and a window utility.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "common/win32/same_text.h"

namespace pellark {

using common::SameText;

// The monitoring period of the resource library's string 1340, 2..60
// seconds; anything else gives 10.
int GetTimerNum();

// 1 the printer reports `model`; -1 another model, none, or no answer; a
// negative code of the bidirectional library as it answered.
int CheckModelID(const std::wstring& printer, const std::wstring& model);

// The user's country code: "Debug_Nation" of the debug key when set, else
// the system's "Nation"; -1 when neither holds a number.
int GetNationCode();

// Copies the model's package-popup flags from the machine once per user.
// 1 the per-user flags existed; 0 copied now; -1 failure (`envCheck`
// untouched). `envCheck` may be null.
int CheckIniFlagIC_JP(const std::wstring& model, int* envCheck);

// Centres the window on the primary screen (size and z-order kept).
void CenterWindowOnScreen(HWND window);

// 1 when this process runs as 32-bit on 64-bit Windows.
int IsWow64();

// Starts the command line; 1 when the process started.
int Execute(const std::wstring& commandLine);

// The spooler's own name of the printer (also for a connection named
// \\server\queue that only opens as queue); `fallback` when it is not found.
std::wstring GetRealFriendlyName(const wchar_t* printer, const std::wstring& fallback);

// 1 with the printer's driver name in `buffer` (`chars` characters with the
// terminator); 0 with an empty buffer otherwise.
int GetDriverNameOfPrinter(const std::wstring& printer, wchar_t* buffer, size_t chars);

enum TargetNameKind {
  kTargetNameIsPrinter = 1,
  kTargetNameIsDriver = 2,
};
// 1 when the program that loaded the library is the driver's host program
// ("DepExe"); `kind` 2 names a driver, anything else a printer.
int IsMyTargetPrinter(const std::wstring& name, int kind);

// 1 with the name of the printer's record key (for example
// P0000000000000003) in `buffer`; 0 when there is none or it does not fit.
// Printer names compare without regard to case, as the records do.
int GetTargetPrinterKey(const std::wstring& printer, wchar_t* buffer, size_t chars);

}  // namespace pellark
