#include "monitor/core/dll/dll_ports.h"

namespace pellark {

InkOrderDialogPort& LibraryInkOrderDialog() {
  static NoInkOrderDialog dialog;
  return dialog;
}

GenuineWaitDialog& LibraryGenuineWaitDialog() {
  static NoGenuineWaitDialog dialog;
  return dialog;
}

}  // namespace pellark
