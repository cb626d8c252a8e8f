// RunEntryIconDialog: the entry-icon dialog for one printer, over its
// description, its resource and bitmap libraries (given back on every exit)
// and its record's "TrayIconEnable".
#include "common/win32/library_loader.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/core/tray_install/startup_entry.h"
#include "monitor/ui/dialogs/entry_icon/entry_icon_dialog.h"

namespace pellark {
namespace {

// The dialog's mutex for the call's scope.
class EntryIconMutex {
 public:
  explicit EntryIconMutex(const std::wstring& printer) { held_ = CEntryIconDlg::CreateMutex(printer, &handle_); }
  ~EntryIconMutex() { CEntryIconDlg::DeleteMutex(handle_); }
  EntryIconMutex(const EntryIconMutex&) = delete;
  EntryIconMutex& operator=(const EntryIconMutex&) = delete;
  bool Held() const { return held_; }

 private:
  HANDLE handle_ = nullptr;
  bool held_ = false;
};

}  // namespace

int RunEntryIconDialog(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                       const std::wstring& model) {
  CMonitorContext& context = GetMonitorContext();
  if (context.SetPrinterInformation(printer, driver, port, model, L"", L"", nullptr) < 0) return kEntryIconFailed;
  const CBaseInfo info = context.BaseInfo();
  // An empty name loads nothing: a model without a bitmap library fails.
  common::UniqueModule resources =
      info.ResourceName.empty() ? common::UniqueModule() : common::LoadOutsideModule(info.ResourceName);
  common::UniqueModule bitmaps =
      info.BmpResName.empty() ? common::UniqueModule() : common::LoadOutsideModule(info.BmpResName);
  if (!resources || !bitmaps) return kEntryIconFailed;

  CRegistryKey record(HKEY_CURRENT_USER, info.CurrentUserKey.c_str(), false, KEY_READ | KEY_SET_VALUE);
  if (info.CurrentUserKey.empty() || !record.IsOpen()) return kEntryIconFailed;

  CTraceScope trace(L"RunEntryIconDialog");
  EntryIconMutex mutex(printer);
  if (!mutex.Held()) {
    trace.Printf(L"Error CreateMutex(muiti execute error)\n");
    return kEntryIconFailed;
  }

  INT_PTR answer;
  {
    // Texts and pictures come from the model's libraries while the dialog
    // runs; the context holds no freed library afterwards.
    ModuleSourceScope sources(context, resources.get(), bitmaps.get());
    CEntryIconDlg dialog(nullptr);
    answer = dialog.DoModal();
  }
  if (answer == IDOK) {
    RegStartupEntry(1, printer, driver, port, model);
    StartTrayIconExe(1, printer, driver, port, model);
  } else {
    trace.Printf(L"EntryDlg ID = Cancel\n");
    record.SetDword(L"TrayIconEnable", 0);
  }
  return kEntryIconRan;
}

}  // namespace pellark
