/*
 * Hands open requests to ShellExecuteW, behind a slot that lets another opener take its place.
 */
#include "monitor/tray/frame/shell_open.h"

#include <windows.h>
#include <shellapi.h>

namespace quillon {

namespace {

class SystemShell : public ShellOpener {
 public:
  bool Open(const std::wstring& target, const std::wstring& arguments) override {
    const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", target.c_str(),
                                             arguments.empty() ? nullptr : arguments.c_str(), nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success by a value above 32; 32 or less is an error.
    return reinterpret_cast<INT_PTR>(result) > 32;
  }
};

}  // namespace

common::SeamSlot<ShellOpener>& ShellOpenSeam() {
  static SystemShell shell;
  // The slot is built after shell, so it is destroyed before the opener it refers to.
  static common::SeamSlot<ShellOpener> slot(shell);
  return slot;
}

}  // namespace quillon
