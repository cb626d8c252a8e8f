// A spooler printer handle owned like every other handle: closed once, on
// every path, keeping the thread's last error.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "common/win32/unique_handle.h"

namespace pellark {

struct PrinterHandleTraits {
  static HANDLE Invalid() { return nullptr; }
  static void Close(HANDLE h) { ::ClosePrinter(h); }
};
using UniquePrinter = common::UniqueAny<HANDLE, PrinterHandleTraits>;

}  // namespace pellark
