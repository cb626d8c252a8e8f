// The printer as the ink-order prompt asks it, through the process's
// binding of the bidirectional library: its device ID, and one status reply
// on the first status channel that opens.
#pragma once

#include "monitor/ui/dialogs/ink_order/ink_order_model.h"

namespace pellark {

class Win32InkOrderPrinter : public InkOrderPrinter {
 public:
  bool IsLibraryLoaded() override;
  std::wstring DeviceId(const std::wstring& printer) override;
  bool ReadStatus(const std::wstring& printer, StatusBuff& out) override;
};

}  // namespace pellark
