// The installer's export: every printer of a driver (or the one the option
// names) gets its record, start-up entry and running tray agent.
#include <windows.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "common/export_guard.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/export/export_frame.h"
#include "monitor/core/tray_install/tray_install.h"

extern "C" int32_t __cdecl PrIconInstall(const wchar_t* printerOption, const wchar_t* driver,
                                         const wchar_t* modelOption) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrIconInstall\n");
        const std::wstring driverName = driver ? driver : L"";
        // Without its own driver's library the call installs nothing: its
        // reads would go through whatever another call bound last.
        if (frame.Bind(pellark::RedirectionGroup::kByDriver, driverName) < 0) return 1;
        return pellark::InstallTrayIcons(printerOption ? printerOption : L"", driverName,
                                         modelOption ? modelOption : L"");
      },
      common::SameFailureCode(1));
}

static_assert(std::is_same_v<decltype(&PrIconInstall), pellark::PrIconInstallFn>);
