/*
 * Runs one printer's status view and returns once its window has gone. StartView first refuses
 * what cannot be shown, then fills the shared monitor context, offers the tray icon's start-up and
 * opens the window modally. The order matters: the record key, profile and bitmap names used later
 * come from the description that SetPrinterInformation makes.
 */
#include "monitor/dll/start_view.h"

#include <windows.h>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/context/resource_modules.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/core/tray_install/startup_entry.h"
#include "monitor/ui/dialogs/entry_icon/entry_icon_dialog.h"
#include "monitor/ui/window/detail.h"

namespace pellark {

// Job data counts only for the progress view and from 4 bytes up: a size of 3 gives the empty
// result, a size of 4 passes through whole.
ViewJobData JobDataForView(int32_t viewType, const uint8_t* data, uint32_t size) {
  if (viewType != RKV_DLGTYPE_PROGRESS || data == nullptr || size < 4) return {};
  return {data, size};
}

// The count is that of the name's UTF-16 units without the quotes: for the printer Ink 1 the
// second line reads /P5 "Ink 1".
std::wstring EntryIconCommandText(const std::wstring& printer) {
  return L"/TD\n/P" + std::to_wstring(printer.size()) + L" \"" + printer + L"\"";
}

void OfferTrayIconStartup(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                          const std::wstring& model, const std::wstring& recordKey) {
  CTraceScope trace(nullptr);  // within the export's scope
  if (recordKey.empty()) return;
  CRegistryKey record(HKEY_CURRENT_USER, recordKey.c_str(), false, KEY_READ | KEY_SET_VALUE);
  // A missing TrayIconEnable reads as 0, so without the value nothing is offered.
  if (!record.IsOpen() || record.QueryDword(L"TrayIconEnable", 0) == 0) return;
  const std::wstring entry = CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_READ)
                                 .QueryString(RunValueName(printer, port).c_str(), L"");
  // A start-up entry already exists for this printer and port, so there is nothing left to ask.
  if (!entry.empty()) return;
  std::wstring program;
  if (!GetRunExePath(program, driver, model, printer) || CEntryIconDlg::MultiEntryIconDlgCheck(printer)) return;

  std::wstring text = EntryIconCommandText(printer);
  text.push_back(L'\0');  // the file holds the terminating zero too
  std::wstring commandLine;
  // A failed start is only traced; the view opens all the same.
  const bool started = StartWithLaunchFile(program, text, commandLine);
  trace.Printf(L"Entry icon param : %ls\n", commandLine.c_str());
  if (!started) trace.Printf(L"Kick Error Entry icon dialog\n");
}

int32_t StartView(const StartViewCall& call, const DetailFactory& makeWindow) {
  CTraceScope trace(nullptr);  // within the export's scope
  // Comes before the context is touched, so an invalid Rkv leaves the last description in place.
  if (IsRkvInvalid(call.printer) == 1) {
    trace.Printf(L"func = PrStartView, Rkv is Invalid.\n");
    return kStartViewRefused;
  }
  CMonitorContext& context = GetMonitorContext();
  if (context.SetPrinterInformation(call.printer, call.driver, call.port, call.model, call.datFile, call.resource,
                                    nullptr) < 0) {
    return kStartViewRefused;
  }
  const CBaseInfo info = context.BaseInfo();
  // The caller's library itself, not the one the description found; the
  // context's handles are cleared again when the window has gone.
  ResourceModules modules;
  // `modules` is declared before the window, so the library stays loaded until the window is
  // destroyed. An empty resource name is refused without trying a load.
  if (call.resource.empty() || !modules.Load(call.resource, info.BmpResName, BitmapLibrary::kOptional)) {
    return kStartViewRefused;
  }
  context.SetTimerDef(GetTimerNum());
  trace.Printf(L"TIMERDEF = %d\n", static_cast<int>(context.TimerDef()));
  if (!info.BmpResName.empty()) trace.Printf(L"BmpResName : %ls\n", info.BmpResName.c_str());

  OfferTrayIconStartup(call.printer, call.driver, call.port, call.model, info.CurrentUserKey);
  context.ReadModelSettings(call.model, info.ProfileName);

  const ViewJobData job = JobDataForView(call.viewType, call.jobData, call.jobDataSize);
  std::unique_ptr<CDetail> window = makeWindow();
  if (!window) return kStartViewRefused;
  window->DoModal(call.printer, call.port, call.model, info.ProfileName, nullptr, call.viewType, job.data, job.size);
  // A window that failed at its start never showed: that is no window that
  // ran.
  const bool opened = window->Opened();
  // Opened() has to be read before this, as it needs the object; the window is then gone before
  // the exit is traced.
  window.reset();
  trace.Printf(L"PrStartView() Exit\n");
  return opened ? kStartViewRan : kStartViewRefused;
}

// Supplies the real window; the other overload takes any factory, and a null window from it is
// refused.
int32_t StartView(const StartViewCall& call) {
  return StartView(call, [] { return std::make_unique<CDetail>(); });
}

}  // namespace pellark
