// The windows the core reaches through ports, as this library hands them
// in: the ink-order dialog; until the cartridge wait dialogs are wired in
// here, the genuine check's port answers that there is no dialog.
#pragma once

#include "monitor/core/genuine/genuine_check.h"
#include "monitor/core/ink_order/ink_order_dialog_port.h"

namespace pellark {

InkOrderDialogPort& LibraryInkOrderDialog();
GenuineWaitDialog& LibraryGenuineWaitDialog();

}  // namespace pellark
