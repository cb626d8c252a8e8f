/*
 * Gives the tray tests a frame window without starting the real agent, and the means to drive and
 * inspect it. MakeFrame fills in the fields from the test printer, PumpUntil stands in for the
 * program's message loop on the calling thread, and the last two functions find a shown menu and
 * turn its items into comparable text.
 */
#include "monitor/tray/frame/tests/test_frame.h"

namespace quillon_test {

std::unique_ptr<quillon::CMainFrame> MakeFrame(const MenuTestPrinter& printer, const wchar_t* library) {
  auto frame = std::make_unique<quillon::CMainFrame>();
  frame->Create(L"TrayMenuTestWClass", L"Tray menu test", WS_OVERLAPPEDWINDOW, ::GetModuleHandleW(nullptr));
  frame->m_szPrinterName = printer.Printer();
  frame->m_szDriverName = printer.Driver();
  frame->m_szPortName = L"FILE:";
  frame->m_szModelID = kMenuTestModel;
  frame->m_szProfilePath = printer.Profile();
  frame->m_szTexts[quillon::kTextCaption] = L"NAVIR Rekavo 3";
  // BinFolder ends in a backslash, so the library name is simply appended.
  frame->LoadResDll(BinFolder() + library);
  return frame;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs, bool* quit) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // Only ever set to true, so the caller must start it at false. Pumping goes on after a
        // WM_QUIT, so `done` still decides the result.
        if (quit) *quit = true;
        continue;
      }
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    // Asked after the queue is drained and before the time is looked at, so it is tried at least
    // once even with a timeout of 0.
    if (done()) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. The wait below lasts at most 20 ms, so a condition that changes without a message is
    // noticed too.
    if (::GetTickCount() - start > timeoutMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

HWND VisiblePopup() {
  HWND found = nullptr;
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        wchar_t name[16] = {};
        ::GetClassNameW(window, name, 16);
        // "#32768" is the system's window class for menus. TRUE goes on to the next window, FALSE
        // stops at the first match.
        if (std::wstring(name) != L"#32768" || !::IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::vector<std::wstring> MenuShape(HMENU menu) {
  std::vector<std::wstring> shape;
  // An invalid menu gives -1, so the loop does not run and the shape is empty.
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE;
    if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) {
      shape.push_back(L"?");
      continue;
    }
    if (info.fType & MFT_SEPARATOR) {
      shape.push_back(L"-");
      continue;
    }
    std::wstring item = std::to_wstring(info.wID);
    if (info.fState & MFS_DEFAULT) item += L" default";
    // Both bits must be set; a right-justified item alone is not marked. A default item 920 with
    // both reads "920 default rtl".
    if ((info.fType & (MFT_RIGHTJUSTIFY | MFT_RIGHTORDER)) == (MFT_RIGHTJUSTIFY | MFT_RIGHTORDER)) item += L" rtl";
    shape.push_back(item);
  }
  return shape;
}

}  // namespace quillon_test
