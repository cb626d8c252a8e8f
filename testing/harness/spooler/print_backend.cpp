/*
 * Opens winspool with a null name and closes only a handle it got.
 */
#include "testing/harness/spooler/print_backend.h"

#include <windows.h>
#include <winspool.h>

namespace harness_spooler {

void LoadPrintBackend() {
  HANDLE server = nullptr;
  if (::OpenPrinterW(nullptr, &server, nullptr)) ::ClosePrinter(server);
}

}  // namespace harness_spooler
