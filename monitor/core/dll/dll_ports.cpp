#include "monitor/core/dll/dll_ports.h"

#include "monitor/ui/dialogs/ink_order/ink_order_dialog.h"

namespace pellark {

InkOrderDialogPort& LibraryInkOrderDialog() {
  static InkOrderDialogRunner dialog;
  return dialog;
}

GenuineWaitDialog& LibraryGenuineWaitDialog() {
  static NoGenuineWaitDialog dialog;
  return dialog;
}

}  // namespace pellark
