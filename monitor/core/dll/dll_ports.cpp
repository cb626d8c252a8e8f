#include "monitor/core/dll/dll_ports.h"

#include "monitor/ui/dialogs/csic_wait/velmo_wait_dialog.h"
#include "monitor/ui/dialogs/ink_order/ink_order_dialog.h"

namespace pellark {

InkOrderDialogPort& LibraryInkOrderDialog() {
  static InkOrderDialogRunner dialog;
  return dialog;
}

GenuineWaitDialog& LibraryGenuineWaitDialog() {
  // Holds nothing between runs: each run makes its own dialog.
  static VelmoGenuineWaitDialog dialog;
  return dialog;
}

}  // namespace pellark
