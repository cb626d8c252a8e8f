// The windows the core reaches through ports, as this library hands them
// in: the ink-order dialog, the genuine-cartridge check's wait dialog, and
// the information exports' chip query with the check's hidden dialog.
#pragma once

#include "monitor/core/genuine/genuine_check.h"
#include "monitor/core/info/csic_ink_chip_query.h"
#include "monitor/core/ink_order/ink_order_dialog_port.h"
#include "monitor/ui/dialogs/csic_wait/csic_check_loop.h"

namespace pellark {

InkOrderDialogPort& LibraryInkOrderDialog();
GenuineWaitDialog& LibraryGenuineWaitDialog();

// The chip query of one export call; the check runs in its hidden dialog.
class LibraryInkChipQuery {
 public:
  InkChipQuery& query() { return query_; }

 private:
  CsicCheckLoopDlg loop_{nullptr, false};
  CsicInkChipQuery query_{&loop_};
};

}  // namespace pellark
