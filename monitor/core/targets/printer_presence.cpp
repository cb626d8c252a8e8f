#include "monitor/core/targets/printer_presence.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "monitor/core/datafile/printer_handle.h"

namespace pellark {
namespace {

class SpoolerPresence : public PrinterPresenceSource {
 public:
  PrinterPresence Query(const std::wstring& printer) override {
    PRINTER_DEFAULTSW use = {nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE handle = nullptr;
    if (!::OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &handle, &use)) {
      return ::GetLastError() == ERROR_INVALID_PRINTER_NAME ? PrinterPresence::kGone : PrinterPresence::kUnknown;
    }
    UniquePrinter owner(handle);
    DWORD needed = 0;
    ::GetPrinterW(owner.get(), 2, nullptr, 0, &needed);
    if (needed < sizeof(PRINTER_INFO_2W)) return PrinterPresence::kPresent;
    std::vector<BYTE> buffer(needed, 0);
    if (!::GetPrinterW(owner.get(), 2, buffer.data(), needed, &needed)) return PrinterPresence::kPresent;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    const bool complete = info->pDriverName && info->pDriverName[0] && info->pPrintProcessor &&
                          info->pPrintProcessor[0];
    return complete ? PrinterPresence::kPresent : PrinterPresence::kGone;
  }
};

}  // namespace

common::SeamSlot<PrinterPresenceSource>& PrinterPresenceSeam() {
  static SpoolerPresence spooler;
  static common::SeamSlot<PrinterPresenceSource> slot(spooler);
  return slot;
}

}  // namespace pellark
