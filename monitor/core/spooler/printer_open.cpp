#include "monitor/core/spooler/printer_open.h"

namespace pellark {

UniquePrinter OpenPrinterHandle(const std::wstring& name, PrinterAccess access) {
  PRINTER_DEFAULTSW use = {nullptr, nullptr, PRINTER_ACCESS_USE};
  PRINTER_DEFAULTSW administer = {nullptr, nullptr, PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER};
  PRINTER_DEFAULTSW* defaults = access == PrinterAccess::kUse           ? &use
                                : access == PrinterAccess::kAdminister ? &administer
                                                                       : nullptr;
  HANDLE handle = nullptr;
  // Only a successful open hands over a handle, whatever a failed call left
  // in the out-parameter.
  if (!::OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &handle, defaults)) {
    return UniquePrinter();
  }
  return UniquePrinter(handle);
}

int QueryOnFreshPrinterHandle(const std::wstring& name, PrinterAccess access,
                              const std::function<bool(HANDLE)>& query) {
  const UniquePrinter printer = OpenPrinterHandle(name, access);
  if (!printer) return -1;
  // A failed query leaves the handle open (and on wine unusable): it is
  // closed here like any other, and a retry opens a fresh one.
  return query(printer.get()) ? 1 : 0;
}

}  // namespace pellark
