// The windows the core reaches through ports, as this library hands them
// in: until the ink-order dialog and the cartridge wait dialogs are wired
// in here, the ports answer that there is no dialog.
#pragma once

#include "monitor/core/genuine/genuine_check.h"
#include "monitor/core/ink_order/ink_order_dialog_port.h"

namespace pellark {

// Answers 2: no dialog.
class NoInkOrderDialog : public InkOrderDialogPort {
 public:
  int DoModal(HMODULE, const InkOrderExpInfo*) override { return 2; }
};

InkOrderDialogPort& LibraryInkOrderDialog();
GenuineWaitDialog& LibraryGenuineWaitDialog();

}  // namespace pellark
