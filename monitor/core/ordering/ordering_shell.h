// The two things the ordering code asks of the desktop: a question in a
// message box, and an address opened by the shell. Both go through this seam
// so that tests answer the question and see what would open.
#pragma once

#include <windows.h>

#include <string>

#include "common/platform/seam.h"

namespace pellark {

class OrderingShell {
 public:
  virtual ~OrderingShell() = default;
  // MessageBoxW without an owner; the button pressed.
  virtual int Ask(const std::wstring& text, const std::wstring& caption, UINT style) = 0;
  // ShellExecuteW "open" with no window, parameters or folder, shown
  // normally; true when the shell took it.
  virtual bool Open(const std::wstring& url) = 0;
};
common::SeamSlot<OrderingShell>& OrderingShellSeam();

}  // namespace pellark
