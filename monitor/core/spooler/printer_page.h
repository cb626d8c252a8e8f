// Printing one page on a printer through GDI: the printer's DC made with a
// device mode, the document and its page started, the page drawn by the
// caller, page and document ended, the DC deleted. The one place the status
// library makes a printer DC.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace pellark {

enum class PrintStepName { kStartDoc, kStartPage, kEndPage, kEndDoc };

// What one step answered, and the thread's last error right after it.
struct PrintStep {
  int result = 0;
  DWORD lastError = 0;
};

// Told after each step, before the next one runs.
using PrintStepReport = std::function<void(PrintStepName, const PrintStep&)>;

// Prints one page of the document `documentName` on `printer` with
// `devMode` (as ReadPrinterDevMode gives it): `draw` draws the page on the
// printer's DC between starting and ending the page. Every step runs
// whatever the one before answered; what a failed step means for the rest is
// the spooler's to say. False when no DC was made (nor was `devMode` long
// enough to hold a device mode's sizes): then no step ran.
bool PrintOnePage(const std::wstring& printer, const std::vector<unsigned char>& devMode,
                  const wchar_t* documentName, const std::function<void(HDC)>& draw, const PrintStepReport& report);

}  // namespace pellark
