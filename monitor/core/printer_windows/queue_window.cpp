/*
 * Asks the shell to open a printer's queue window through a replaceable PrinterShell, with a
 * second attempt on NT-based systems.
 */
#include "monitor/core/printer_windows/queue_window.h"

#include <shellapi.h>

#include "monitor/core/datafile/os_version.h"

namespace pellark {
namespace {

class PlatformPrinterShell : public PrinterShell {
 public:
  bool InvokePrinterCommand(HWND owner, UINT action, const std::wstring& printer) override {
    return ::SHInvokePrinterCommandW(owner, action, printer.c_str(), nullptr, TRUE) != FALSE;
  }
};

}  // namespace

common::SeamSlot<PrinterShell>& PrinterShellSeam() {
  // Must exist before the slot that is constructed on it.
  static PlatformPrinterShell platform;
  static common::SeamSlot<PrinterShell> slot(platform);
  return slot;
}

void OpenPrinterQueueWindow(HWND owner, bool, const std::wstring& printer) {
  PrinterShell& shell = PrinterShellSeam().Active();
  if (shell.InvokePrinterCommand(owner, PRINTACTION_OPEN, printer)) return;
  // The system is queried only after a refusal; an unknown version means no retry, and the retry's
  // own result is dropped.
  const OsVersion os = QueryOsVersion();
  if (os.valid && os.platformId == kPlatformNt) shell.InvokePrinterCommand(owner, PRINTACTION_OPENNETPRN, printer);
}

}  // namespace pellark
