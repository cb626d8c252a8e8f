// The exports that open the status library's own dialogs for an outside
// caller and return when they are gone: the monitoring preferences, the
// entry-icon question and the ink-package popup. Each runs in the common
// guard; nothing thrown inside leaves the library.
#include <windows.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "common/export_guard.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/export/export_frame.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/dll/argument_text.h"
#include "monitor/ui/dialogs/entry_icon/entry_icon_dialog.h"
#include "monitor/ui/dialogs/package_popup/package_popup_dialog.h"
#include "monitor/ui/dialogs/preferences/preferences_start.h"

// Describes the printer to the monitor context first and only then asks whether its Rkv is
// invalid. The description's result is held back and tested after that check, so when both fail
// the trace still names the invalid Rkv. Either refusal answers kPreferencesCancelled without
// opening the preferences.
extern "C" int32_t __cdecl PrStartPreference(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                             const wchar_t* model, const wchar_t* datFile, const wchar_t* resource) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrStartPreference()");
        // Each Text() temporary lives until the whole call has ended, so the c_str() pointers stay
        // valid while the line is formatted; a null argument prints as empty text.
        frame.Arguments(L"PrinterName : %ls, DriverName : %ls, PortName : %ls, ModelID : %ls, DatFileName : %ls, "
                        L"ResourceName : %ls\n",
                        Text(printer).c_str(), Text(driver).c_str(), Text(port).c_str(), Text(model).c_str(),
                        Text(datFile).c_str(), Text(resource).c_str());
        // The data file and resource names are left empty here; the caller's own go to
        // StatusMonitorSetting alone. A negative result means the description failed.
        const int described = pellark::GetMonitorContext().SetPrinterInformation(
            Text(printer), Text(driver), Text(port), Text(model), L"", L"", nullptr);
        if (pellark::IsRkvInvalid(Text(printer)) == 1) {
          frame.trace().Printf(L"func = PrStartPreference, Rkv is Invalid.\n");
          return pellark::kPreferencesCancelled;
        }
        if (described < 0) return pellark::kPreferencesCancelled;
        const int result = pellark::StatusMonitorSetting(Text(printer), Text(driver), Text(port), Text(model),
                                                         Text(datFile), Text(resource));
        frame.trace().Printf(L"Exit PrStartPreference()\n");
        return result;
      },
      common::SameFailureCode(pellark::kPreferencesEndedOtherwise));
}

// Checks nothing itself: the dialog's result is the export's result, and an exception answers
// kEntryIconFailed.
extern "C" int32_t __cdecl PrEntryIconDlg(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                          const wchar_t* model) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrEntryIconDlg");
        return pellark::RunEntryIconDialog(Text(printer), Text(driver), Text(port), Text(model));
      },
      common::SameFailureCode(pellark::kEntryIconFailed));
}

// Answers 1 whatever happens, an exception included, so the result does not tell a caller whether
// the popup was shown.
extern "C" int32_t __cdecl PrPackagePopUp(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                          const wchar_t* model, const wchar_t* inkNumber, const wchar_t* inkStatus) {
  common::GuardExportWithoutResult([&] {
    // The popup binds the driver's redirection itself, for its whole run.
    pellark::ExportFrame frame(L"PrPackagePopUp\n");
    pellark::CallPackagePopUp(Text(printer), Text(driver), Text(port), Text(model), Text(inkNumber),
                              Text(inkStatus));
  });
  return 1;
}

// A parameter changed on one side only stops the build here; a caller that binds the export
// through the function type would otherwise pass arguments the export reads wrongly.
static_assert(std::is_same_v<decltype(&PrStartPreference), pellark::PrStartPreferenceFn>);
static_assert(std::is_same_v<decltype(&PrEntryIconDlg), pellark::PrEntryIconDlgFn>);
static_assert(std::is_same_v<decltype(&PrPackagePopUp), pellark::PrPackagePopUpFn>);
