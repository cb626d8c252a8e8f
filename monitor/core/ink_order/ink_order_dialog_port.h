// The ink-order dialog as the exports and the status window reach it. The
// dialog lives with the windows (monitor/ui), which the core may not include;
// the library's export layer hands the real one in, tests a recording one.
#pragma once

#include <windows.h>

#include "monitor/core/ink_order/ink_order_info.h"

namespace pellark {

class InkOrderDialogPort {
 public:
  virtual ~InkOrderDialogPort() = default;
  // Runs the dialog over the resource library `resources` until the user
  // answers; 2 when either argument is missing, else the dialog's answer.
  virtual int DoModal(HMODULE resources, const pellark::InkOrderExpInfo* info) = 0;
};

}  // namespace pellark
