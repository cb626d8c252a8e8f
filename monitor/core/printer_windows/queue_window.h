// The shell's queue window of a printer, opened for an outside caller. The
// shell call goes through a seam: a test sees the owner and the actions.
#pragma once

#include <windows.h>

#include <string>

#include "common/platform/seam.h"

namespace pellark {

class PrinterShell {
 public:
  virtual ~PrinterShell() = default;
  // SHInvokePrinterCommandW, modal, without a second parameter.
  virtual bool InvokePrinterCommand(HWND owner, UINT action, const std::wstring& printer) = 0;
};

common::SeamSlot<PrinterShell>& PrinterShellSeam();

// Opens the queue window (PRINTACTION_OPEN); when the shell refuses and the
// system is NT-based, once more as a network printer (PRINTACTION_OPENNETPRN).
// `local` is kept for the callers' form; the shell decides by the name.
void OpenPrinterQueueWindow(HWND owner, bool local, const std::wstring& printer);

}  // namespace pellark
