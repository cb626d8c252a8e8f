// The ink-order popup of one printer and the host program's ordering view
// for every printer of a driver. The popup's dialog is reached through the
// port the caller hands in.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/core/ink_order/ink_order_dialog_port.h"
#include "monitor/core/ink_order/ink_order_info.h"

namespace pellark {

// The eight texts PrDurvanPopUp receives; null counts as empty.
struct InkOrderCall {
  std::wstring printer;
  std::wstring driver;
  std::wstring port;
  std::wstring model;
  std::wstring mode;
  std::wstring inkLeft;
  std::wstring colorCode;
  std::wstring inkCode;
};

// Runs the dialog for the printer when every lookup succeeds; ends silently
// otherwise. A second popup for the same printer record and calling
// program is kept away while one is open.
void CallInkOrder2(const InkOrderCall& call, InkOrderDialogPort& dialog);

class CInkOrderDlgCall {
 public:
  explicit CInkOrderDlgCall(InkOrderDialogPort& dialog) : dialog_(dialog) {}
  // The dialog over the resource library at `resourcePath`; 2 when the path
  // is empty or the library does not load.
  int DoModal(const std::wstring& resourcePath, const InkOrderExpInfo& record);

 private:
  InkOrderDialogPort& dialog_;
};

// Starts the calling program again with the ordering switches, once for
// every printer on `driver`, when `mode` is "MENU": 1 started for all, 0
// otherwise.
int ExecuteInkOrderWithSameDrivers(const std::wstring& driver, const std::wstring& model, const std::wstring& mode);

// The mutex that keeps a second popup away: "/P " + record key + "/M " +
// the calling program's file name.
std::wstring InkOrderMutexName(const std::wstring& recordKey, const std::wstring& programFile);

}  // namespace pellark
