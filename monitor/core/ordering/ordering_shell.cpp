/*
 * Puts the message box and the shell's open action behind a replaceable object, with the Win32
 * calls as the default.
 */
#include "monitor/core/ordering/ordering_shell.h"

#include <shellapi.h>

namespace pellark {
namespace {

class Win32OrderingShell : public OrderingShell {
 public:
  int Ask(const std::wstring& text, const std::wstring& caption, UINT style) override {
    return ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), style);
  }
  bool Open(const std::wstring& url) override {
    const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW returns a status number in the shape of a handle; values above 32 mean
    // success.
    return reinterpret_cast<INT_PTR>(result) > 32;
  }
};

}  // namespace

common::SeamSlot<OrderingShell>& OrderingShellSeam() {
  // Declared before the slot, which is built on it.
  static Win32OrderingShell platform;
  static common::SeamSlot<OrderingShell> slot(platform);
  return slot;
}

}  // namespace pellark
