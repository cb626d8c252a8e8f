#include "monitor/dll/dll_ports.h"

#include "monitor/dll/package_popup_ports.h"
#include "monitor/ui/dialogs/csic_wait/velmo_wait_dialog.h"
#include "monitor/ui/dialogs/ink_order/ink_order_dialog.h"

namespace pellark {

namespace {

// The ink-package popup answers with the ordering service's site number and
// opens through the ordering shell for as long as the library is loaded.
// Binding only stores two pointers under the slots' locks.
const PackagePopupBindings packagePopupBindings;

}  // namespace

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
