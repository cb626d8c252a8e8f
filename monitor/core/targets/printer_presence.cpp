/*
 * Answers whether a printer still exists by reading its spooler record, and hands that answer out
 * through a replaceable slot whose default is the real spooler.
 */
#include "monitor/core/targets/printer_presence.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "monitor/core/spooler/printer_records.h"

namespace pellark {
namespace {

class SpoolerPresence : public PrinterPresenceSource {
 public:
  PrinterPresence Query(const std::wstring& printer) override {
    std::vector<unsigned char> buffer;
    switch (ReadPrinterInfo2(printer, PrinterAccess::kUse, buffer)) {
      case SpoolerRead::kNotOpened:
        // The error code must be read before any other API call can overwrite it; errors other
        // than an unknown name leave the question open.
        return ::GetLastError() == ERROR_INVALID_PRINTER_NAME ? PrinterPresence::kGone : PrinterPresence::kUnknown;
      case SpoolerRead::kNoAnswer:
        return PrinterPresence::kPresent;
      case SpoolerRead::kRead:
        break;
    }
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    const bool complete = info->pDriverName && info->pDriverName[0] && info->pPrintProcessor &&
                          info->pPrintProcessor[0];
    return complete ? PrinterPresence::kPresent : PrinterPresence::kGone;
  }
};

}  // namespace

common::SeamSlot<PrinterPresenceSource>& PrinterPresenceSeam() {
  // Declared before the slot that refers to it, so it is also destroyed after it.
  static SpoolerPresence spooler;
  static common::SeamSlot<PrinterPresenceSource> slot(spooler);
  return slot;
}

}  // namespace pellark
