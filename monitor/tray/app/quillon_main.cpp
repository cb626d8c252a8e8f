// The tray agent's entry point.
#include <windows.h>

#include "monitor/tray/app/tray_icon_app.h"
#include "monitor/tray/log/tray_log.h"

// Brackets the application object between opening and closing the log, its inner scope destroying
// the object before the last line is written. ExitInstance runs even when InitInstance fails; the
// exit code is then 0, otherwise WM_QUIT's wParam.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  quillon::TrayLogInit(quillon::TrayLogDefaultPath(), L"K_SIC");
  quillon::TrayLog(L"***** LOG START ******");
  WPARAM result = 0;
  {
    quillon::CTrayIconApp app;
    if (app.InitInstance(commandLine, instance)) {
      MSG message = {};
      for (;;) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
      result = message.wParam;
    }
    app.ExitInstance();
  }
  quillon::TrayLog(L"***** LOG END ******");
  quillon::TrayLogClose();
  return static_cast<int>(result);
}
